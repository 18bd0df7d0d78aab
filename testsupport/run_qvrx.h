#pragma once
// Runs the built qvrX as its own process, as a user or a script starts it: headless
// (offscreen), with its program folder in home when given and started in cwd when given.
// Test programs live in <build>/tests, the programs in <build>/bin.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qvr::testing {

struct QvrXRun {
  int ExitCode = -1;  // -1 when it did not start, did not finish or ended by a signal
  std::string StdErr;
};

inline std::filesystem::path BuiltProgram(const std::string& name) {
  return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "bin" / name;
}

// inChild, when given, runs in the new process before qvrX starts (between fork and exec:
// only calls that are safe there, such as testing::LimitFileSize). environment: further
// variables of its environment, name and value, over the test's own.
inline QvrXRun RunQvrX(const QStringList& args, const std::filesystem::path& home = {},
                       const std::filesystem::path& cwd = {},
                       const std::function<void()>& inChild = {},
                       const std::vector<std::pair<std::string, std::filesystem::path>>& environment = {}) {
  QProcess p;
  if (inChild) p.setChildProcessModifier(inChild);
  auto env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  for (const auto& [name, value] : environment)
    env.insert(QString::fromStdString(name), QString::fromStdString(value.string()));
  if (!home.empty()) env.insert("QVR_HOME", QString::fromStdString(home.string()));
  p.setProcessEnvironment(env);
  if (!cwd.empty()) p.setWorkingDirectory(QString::fromStdString(cwd.string()));
  p.start(QString::fromStdString(BuiltProgram("qvrX").string()), args);
  QvrXRun r;
  if (!p.waitForStarted(30000) || !p.waitForFinished(600000)) return r;
  r.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.StdErr = p.readAllStandardError().toStdString();
  return r;
}

}  // namespace qvr::testing
