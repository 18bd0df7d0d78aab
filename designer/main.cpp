// qvrE: the sheet designer.
#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <string>
#include <vector>

#include "designer/app/designer_window.h"
#include "designer/render/designrender.h"
#include "engine/core/files.h"

int main(int argc, char** argv) {
  // "--render design.qvr out.png out.pdf": draws the sheet without a window or a display.
  if (argc > 1 && std::string(argv[1]) == "--render") {
    // The Qt platform is chosen when the application object is built, so the offscreen default
    // must be set first, and only when the caller has named no platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The command receives every argument after the program name, "--render" included, and its
    // result becomes the exit code.
    return qvr::RunRenderCommand(std::vector<std::string>(argv + 1, argv + argc));
  }
  QApplication app(argc, argv);
  const QFileInfo program(QCoreApplication::applicationFilePath());
  // The application name is the executable's file name without its extension, and the window
  // receives it as well.
  const std::string title = qvr::BaseNameNoExt(program.fileName().toStdString());
  app.setApplicationName(QString::fromStdString(title));
  qvr::DesignerWindow window(qvr::ExeFolder(), program.absolutePath().toStdString(), title);
  window.show();
  return app.exec();
}
