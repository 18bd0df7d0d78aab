#pragma once
// Developer aids switched on by marker files in the program folder.
#include <functional>
#include <string>
#include <string_view>

namespace qvr {

// Shows a message only when the marker file "group.ctr" exists in the program folder.
// The message goes to the sink set by the program (a message box in the windows, standard
// error otherwise).
void DebugMessage(std::string_view text);
void SetDebugMessageSink(std::function<void(const std::string&)> sink);
// True when the marker file of that name exists in the program folder.
bool MarkerFileExists(std::string_view name);

}  // namespace qvr
