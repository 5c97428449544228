#pragma once
// What the library asks of the program hosting it.
#include <functional>
#include <string>

namespace folium {

// Opens a file with the desktop's associated application (xdg-open, started without a
// shell, the path passed as one argument). False when it could not be started.
bool OpenWithDesktop(const std::string& path);

// Long loops call ProcessMessages() so that a window host can keep its window
// responsive; without a hook it does nothing.
void SetProcessMessagesHook(std::function<void()> hook);
void ProcessMessages();

}  // namespace folium
