// The animations: seamless loops of moving depth scenes, rendered by the title's engine, in "anims\".
#pragma once

int make_animations();
