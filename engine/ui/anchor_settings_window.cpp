/*
 * Keeps a stay-on-top dialog and an AnchorSettings object in step in both directions. Each
 * control's change signal writes straight into the settings the blob-anchor detection reads. The
 * constructor hooks Refresh into the settings' Changed callback, so a template load or a detection
 * repaints the controls, the blob count and the picture. Refresh blocks the controls' signals
 * while it fills them, so shown values never write back, and the destructor unhooks the callback
 * before the window goes away.
 */
#include "engine/ui/anchor_settings_window.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>

#include "engine/ui/opening_size.h"
#include "engine/ui/owned_window.h"

namespace qvr {

namespace {

// The spin box is parented to the dialog, so Qt deletes it with the window.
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
  // Both sides are at least 1, so a zero-size blob image still gives a valid white 1x1 picture.
  QImage img(std::max(1, b.Width), std::max(1, b.Height), QImage::Format_RGB32);
  img.fill(Qt::white);
  for (int y = 0; y < b.Height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < b.Width; ++x) {
      const uint8_t v = b.At(x, y);
      // Only the black and blue codes are coloured; any other byte value shows as white.
      line[x] = v == BlobImage::kBlack ? qRgb(0, 0, 0) : v == BlobImage::kBlue ? qRgb(0, 0, 255) : qRgb(255, 255, 255);
    }
  }
  // The circles are drawn only when there is an image to draw on.
  if (b.Width > 0) {
    QPainter p(&img);
    p.setBrush(Qt::NoBrush);
    p.setPen(QColor(0, 255, 0));
    // Each accepted blob gets a lime ring of radius 10; the anchors below get radius 11, so a ring
    // around an anchor that is also a blob stays visible.
    for (const Point& c : s.LastBlobs) p.drawEllipse(QPoint(c.x, c.y), 10, 10);
    p.setPen(Qt::red);
    static const char* const kNames[4] = {"TL", "TR", "BL", "BR"};
    for (int k = 0; k < 4; ++k) {
      const Point a = s.LastAnchors[static_cast<size_t>(k)];
      p.drawEllipse(QPoint(a.x, a.y), 11, 11);
      // The label sits 80 pixels left of and 8 above the anchor centre, and the names follow
      // anchor order 0..3.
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
  OpenAsOwnedWindow(this);
  setObjectName("Voltan");
  setWindowTitle("Voltan");
  auto* top = new QGridLayout;
  templateWidthEdit_ = new QLineEdit(this);
  templateWidthEdit_->setObjectName("SpinVmrWidth");
  templateHeightEdit_ = new QLineEdit(this);
  templateHeightEdit_->setObjectName("SpinVmrHeight");
  minimumAreaSpin_ = Spin(this, "SpinMinimumArea", 0, 1000000, 10);
  maximumAreaSpin_ = Spin(this, "SpinMaxArea", 0, 1000000, 10);
  // The range caps what this control shows: a template value of 5 shows as 2, while the settings
  // keep 5, because Refresh blocks the write-back.
  bottomRightRepairSpin_ = Spin(this, "SpinCorner", 0, 2, 1);
  solidityBox_ = new QCheckBox("PakeRongga1", this);
  solidityBox_->setObjectName("PakeRongga1");
  soliditySpin_ = Spin(this, "SpinPorositas", 0, 100, 5);
  blobCountLabel_ = new QLabel(this);
  blobCountLabel_->setObjectName("Label4");
  currentImageSizeButton_ = new QToolButton(this);
  currentImageSizeButton_->setObjectName("SpeedButton2");
  currentImageSizeButton_->setText("Get Current Image Size");
  int row = 0;
  // Puts a caption in column 0 and the widget in column 1, then moves to the next row.
  auto add = [&](const char* caption, QWidget* w) {
    top->addWidget(new QLabel(caption, this), row, 0);
    top->addWidget(w, row++, 1);
  };
  add("Width", templateWidthEdit_);
  add("Height", templateHeightEdit_);
  top->addWidget(currentImageSizeButton_, row++, 1);
  add("Min", minimumAreaSpin_);
  add("Max", maximumAreaSpin_);
  add("AutobottomRight", bottomRightRepairSpin_);
  top->addWidget(solidityBox_, row, 0);
  top->addWidget(soliditySpin_, row++, 1);
  add("Blobs", blobCountLabel_);

  auto* tabs = new QTabWidget(this);
  // The scroll area takes the label over through setWidget, and the tab widget takes the scroll
  // area, so neither needs a parent here.
  blobPictureLabel_ = new QLabel;
  blobPictureLabel_->setObjectName("Image2");
  // The image is the page at the template's size, taller than most screens: it scrolls.
  blobPictureScroll_ = new QScrollArea;
  blobPictureScroll_->setObjectName("Image2Scroll");
  blobPictureScroll_->setWidget(blobPictureLabel_);
  tabs->addTab(blobPictureScroll_, "2");
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(tabs, 1);

  connect(minimumAreaSpin_, &QSpinBox::valueChanged, this, [this](int v) { settings_.MinimumArea = v; });
  connect(maximumAreaSpin_, &QSpinBox::valueChanged, this, [this](int v) { settings_.MaxArea = v; });
  // The corner goes through CornerChanged rather than a plain assignment, so the settings decide
  // what a new corner value sets.
  connect(bottomRightRepairSpin_, &QSpinBox::valueChanged, this, [this](int v) { settings_.CornerChanged(v); });
  connect(solidityBox_, &QCheckBox::toggled, this, [this](bool on) { settings_.Solidity = on; });
  connect(soliditySpin_, &QSpinBox::valueChanged, this, [this](int v) { settings_.SolidityLevel = v; });
  // textEdited fires only on typing, not on setText, so only an operator's edit reaches the
  // settings.
  connect(templateWidthEdit_, &QLineEdit::textEdited, this,
          [this](const QString& t) { settings_.VmrWidthText = t.toStdString(); });
  connect(templateHeightEdit_, &QLineEdit::textEdited, this,
          [this](const QString& t) { settings_.VmrHeightText = t.toStdString(); });
  connect(currentImageSizeButton_, &QToolButton::clicked, this, [this] {
    // Nothing happens without a size provider, or when GetCurrentImageSize rejects the text; for
    // "1700x2338" the fields then show 1700 and 2338.
    if (statusSize_ && settings_.GetCurrentImageSize(statusSize_())) Refresh();
  });
  // Only one window can listen at a time: a second window built over the same settings takes the
  // callback over.
  settings_.Changed = [this] { Refresh(); };
  Refresh();
}

// Clears the callback so settings that outlive the window never call Refresh on a destroyed
// object.
AnchorSettingsWindow::~AnchorSettingsWindow() { settings_.Changed = nullptr; }

void AnchorSettingsWindow::Refresh() {
  // Each blocker releases its widget when Refresh returns.
  const QSignalBlocker b1(minimumAreaSpin_), b2(maximumAreaSpin_), b3(bottomRightRepairSpin_),
      b4(solidityBox_), b5(soliditySpin_), b6(templateWidthEdit_), b7(templateHeightEdit_);
  templateWidthEdit_->setText(QString::fromStdString(settings_.VmrWidthText));
  templateHeightEdit_->setText(QString::fromStdString(settings_.VmrHeightText));
  minimumAreaSpin_->setValue(settings_.MinimumArea);
  maximumAreaSpin_->setValue(settings_.MaxArea);
  bottomRightRepairSpin_->setValue(settings_.Corner);
  solidityBox_->setChecked(settings_.Solidity);
  soliditySpin_->setValue(settings_.SolidityLevel);
  blobCountLabel_->setText(QString::number(settings_.BlobCount));
  // A caption that is empty or still "Voltan" leaves the current title as it is.
  if (settings_.Caption != "Voltan" && !settings_.Caption.empty())
    setWindowTitle(QString::fromStdString(settings_.Caption));
  // With no image yet, the last picture stays on show.
  if (settings_.LastImage.Width > 0) {
    blobPictureLabel_->setPixmap(QPixmap::fromImage(BlobPicture(settings_)));
    blobPictureLabel_->adjustSize();
  }
}

void AnchorSettingsWindow::setVisible(bool visible) {
  // Sizing happens only when a hidden window is shown, so a second show call never resizes a
  // window the operator has already moved or sized.
  if (visible && !isVisible()) {
    // The window's own size hint holds the scroll area at its default; wanted is that with
    // the whole image, the scroll area's frame and room for the scroll bar beside the image
    // (it is taller than most screens) in its place.
    const int edge = 2 * blobPictureScroll_->frameWidth();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, blobPictureScroll_);
    const QSize whole = blobPictureLabel_->sizeHint() + QSize(edge + bar, edge);
    // The growth is clamped at zero per side, so a small image never shrinks the window below its
    // own size hint.
    const QSize grow = (whole - blobPictureScroll_->sizeHint()).expandedTo(QSize(0, 0));
    OpenWhole(this, sizeHint() + grow);
  }
  QDialog::setVisible(visible);
}

bool ShowsAnchorWindowButton(const std::string& programFolder, bool boxTracer) {
  std::error_code ec;
  // The error_code overload makes a failed check count as a missing file instead of throwing, and
  // an enabled Box Tracer skips the file check entirely.
  return boxTracer || std::filesystem::exists(std::filesystem::path(programFolder) / "ngipi", ec);
}

}  // namespace qvr
