#pragma once

#include "talvo_app/app_loader.h"

namespace talvo {

// Which screen the program shows for each page state.
ShellPages programPages();

} // namespace talvo
