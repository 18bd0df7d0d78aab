// qvrE: the sheet designer.
#include <QApplication>
#include <QFileInfo>

#include "designer/app/mainwindow.h"
#include "engine/core/files.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QFileInfo program(QCoreApplication::applicationFilePath());
  const std::string title = qvr::BaseNameNoExt(program.fileName().toStdString());
  app.setApplicationName(QString::fromStdString(title));
  qvr::TForm1 form1(qvr::ExeFolder(), program.absolutePath().toStdString(), title);
  form1.show();
  return app.exec();
}
