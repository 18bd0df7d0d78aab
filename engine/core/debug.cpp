/*
 * Sends developer messages to a sink the program can replace, but only while the marker file
 * exists. The sink and its mutex are function-local statics, made on first use.
 */
#include "engine/core/debug.h"

#include <iostream>
#include <mutex>

#include "engine/core/files.h"

namespace qvr {

namespace {
std::mutex& SinkMutex() {
  static std::mutex m;
  return m;
}
std::function<void(const std::string&)>& Sink() {
  static std::function<void(const std::string&)> sink;
  return sink;
}
}  // namespace

bool MarkerFileExists(std::string_view name) {
  return ExistsNoCase(ExeFolder() / fs::path(std::string(name)));
}

void SetDebugMessageSink(std::function<void(const std::string&)> sink) {
  std::lock_guard<std::mutex> lock(SinkMutex());
  Sink() = std::move(sink);
}

void DebugMessage(std::string_view text) {
  if (!MarkerFileExists("group.ctr")) return;
  // The sink is copied under the lock and called outside it, so a sink that calls
  // SetDebugMessageSink does not deadlock.
  std::function<void(const std::string&)> sink;
  {
    std::lock_guard<std::mutex> lock(SinkMutex());
    sink = Sink();
  }
  if (sink)
    sink(std::string(text));
  else
    std::cerr << text << '\n';
}

}  // namespace qvr
