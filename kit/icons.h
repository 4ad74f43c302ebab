// The desktop's icons, made from the kit's own emblems.
#pragma once
#include <string>

// FOLDER/NxN/apps/NAME.png for each hicolor size, for the title and the installer; 1 ok.
int make_icons(const std::string& folder, const std::string& title_name, const std::string& installer_name);
