// The browser's key names (KeyboardEvent.code) as the HostKeys the SDL backend maps too.
#pragma once

// HOSTKEY_OTHER for every key whose meaning is the text it types.
int host_key_from_dom(const char* code);
