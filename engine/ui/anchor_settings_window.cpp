#include "engine/ui/anchor_settings_window.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>

namespace qvr {

namespace {

QSpinBox* Spin(QWidget* parent, const char* name, int low, int high, int step) {
  auto* s = new QSpinBox(parent);
  s->setObjectName(name);
  s->setRange(low, high);
  s->setSingleStep(step);
  return s;
}

// The blob image as the window shows it: black and white, filled blobs blue, each
// accepted blob circled in lime and the anchors circled and named in red.
QImage BlobPicture(const AnchorSettings& s) {
  const BlobImage& b = s.LastImage;
  QImage img(std::max(1, b.Width), std::max(1, b.Height), QImage::Format_RGB32);
  img.fill(Qt::white);
  for (int y = 0; y < b.Height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < b.Width; ++x) {
      const uint8_t v = b.At(x, y);
      line[x] = v == BlobImage::kBlack ? qRgb(0, 0, 0) : v == BlobImage::kBlue ? qRgb(0, 0, 255) : qRgb(255, 255, 255);
    }
  }
  if (b.Width > 0) {
    QPainter p(&img);
    p.setBrush(Qt::NoBrush);
    p.setPen(QColor(0, 255, 0));
    for (const Point& c : s.LastBlobs) p.drawEllipse(QPoint(c.x, c.y), 10, 10);
    p.setPen(Qt::red);
    static const char* const kNames[4] = {"TL", "TR", "BL", "BR"};
    for (int k = 0; k < 4; ++k) {
      const Point a = s.LastAnchors[static_cast<size_t>(k)];
      p.drawEllipse(QPoint(a.x, a.y), 11, 11);
      p.drawText(a.x - 80, a.y - 8, kNames[k]);
    }
  }
  return img;
}

}  // namespace

AnchorSettingsWindow::AnchorSettingsWindow(AnchorSettings& settings, std::function<std::string()> statusSize,
                 QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint),
      settings_(settings),
      statusSize_(std::move(statusSize)) {
  setObjectName("Voltan");
  setWindowTitle("Voltan");
  auto* top = new QGridLayout;
  spinVmrWidth_ = new QLineEdit(this);
  spinVmrWidth_->setObjectName("SpinVmrWidth");
  spinVmrHeight_ = new QLineEdit(this);
  spinVmrHeight_->setObjectName("SpinVmrHeight");
  spinMinimumArea_ = Spin(this, "SpinMinimumArea", 0, 1000000, 10);
  spinMaxArea_ = Spin(this, "SpinMaxArea", 0, 1000000, 10);
  spinCorner_ = Spin(this, "SpinCorner", 0, 2, 1);
  pakeRongga1_ = new QCheckBox("PakeRongga1", this);
  pakeRongga1_->setObjectName("PakeRongga1");
  spinPorositas_ = Spin(this, "SpinPorositas", 0, 100, 5);
  label4_ = new QLabel(this);
  label4_->setObjectName("Label4");
  speedButton2_ = new QToolButton(this);
  speedButton2_->setObjectName("SpeedButton2");
  speedButton2_->setText("Get Current Image Size");
  int row = 0;
  auto add = [&](const char* caption, QWidget* w) {
    top->addWidget(new QLabel(caption, this), row, 0);
    top->addWidget(w, row++, 1);
  };
  add("Width", spinVmrWidth_);
  add("Height", spinVmrHeight_);
  top->addWidget(speedButton2_, row++, 1);
  add("Min", spinMinimumArea_);
  add("Max", spinMaxArea_);
  add("AutobottomRight", spinCorner_);
  top->addWidget(pakeRongga1_, row, 0);
  top->addWidget(spinPorositas_, row++, 1);
  add("Blobs", label4_);

  auto* tabs = new QTabWidget(this);
  image2_ = new QLabel;
  image2_->setObjectName("Image2");
  tabs->addTab(image2_, "2");
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(tabs, 1);

  connect(spinMinimumArea_, &QSpinBox::valueChanged, this, [this](int v) { settings_.MinimumArea = v; });
  connect(spinMaxArea_, &QSpinBox::valueChanged, this, [this](int v) { settings_.MaxArea = v; });
  connect(spinCorner_, &QSpinBox::valueChanged, this, [this](int v) { settings_.CornerChanged(v); });
  connect(pakeRongga1_, &QCheckBox::toggled, this, [this](bool on) { settings_.Solidity = on; });
  connect(spinPorositas_, &QSpinBox::valueChanged, this, [this](int v) { settings_.SolidityLevel = v; });
  connect(spinVmrWidth_, &QLineEdit::textEdited, this,
          [this](const QString& t) { settings_.VmrWidthText = t.toStdString(); });
  connect(spinVmrHeight_, &QLineEdit::textEdited, this,
          [this](const QString& t) { settings_.VmrHeightText = t.toStdString(); });
  connect(speedButton2_, &QToolButton::clicked, this, [this] {
    if (statusSize_ && settings_.GetCurrentImageSize(statusSize_())) Refresh();
  });
  settings_.Changed = [this] { Refresh(); };
  Refresh();
}

AnchorSettingsWindow::~AnchorSettingsWindow() { settings_.Changed = nullptr; }

void AnchorSettingsWindow::Refresh() {
  const QSignalBlocker b1(spinMinimumArea_), b2(spinMaxArea_), b3(spinCorner_),
      b4(pakeRongga1_), b5(spinPorositas_), b6(spinVmrWidth_), b7(spinVmrHeight_);
  spinVmrWidth_->setText(QString::fromStdString(settings_.VmrWidthText));
  spinVmrHeight_->setText(QString::fromStdString(settings_.VmrHeightText));
  spinMinimumArea_->setValue(settings_.MinimumArea);
  spinMaxArea_->setValue(settings_.MaxArea);
  spinCorner_->setValue(settings_.Corner);
  pakeRongga1_->setChecked(settings_.Solidity);
  spinPorositas_->setValue(settings_.SolidityLevel);
  label4_->setText(QString::number(settings_.BlobCount));
  if (settings_.Caption != "Voltan" && !settings_.Caption.empty())
    setWindowTitle(QString::fromStdString(settings_.Caption));
  if (settings_.LastImage.Width > 0)
    image2_->setPixmap(QPixmap::fromImage(BlobPicture(settings_)));
}

bool ShowsAnchorWindowButton(const std::string& programFolder, bool boxTracer) {
  std::error_code ec;
  return boxTracer || std::filesystem::exists(std::filesystem::path(programFolder) / "ngipi", ec);
}

}  // namespace qvr
