// The framed box with a text that both programs draw over the Screen; it does not wait.
#pragma once

void message_box(const char* text);
