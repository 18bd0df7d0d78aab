/*
 * Qt's QPainter draws through the one engine this device returns, so every text run and rectangle
 * painted on the device becomes a call on TextRecordingEngine, which appends it to its public
 * vectors. The device answers size and resolution queries from its constructor's width and height
 * at a fixed 96 dpi, and the query helpers then search the recorded texts in drawing order.
 * Pixmaps and polygons are accepted but not recorded.
 */
#pragma once
// A paint device that records every text drawn on it with its position, so tests can check
// what a report page shows without reading pixels.
#include <QPaintDevice>
#include <QPaintEngine>
#include <QTextItem>

#include <string>
#include <vector>

namespace qvr::testing {

struct DrawnText {
  std::string text;
  // Position is the point passed to drawTextItem, in the painter's device coordinates.
  double x = 0, y = 0;  // baseline start
  double width = 0;     // its advance in its font
};

class TextRecordingEngine : public QPaintEngine {
 public:
  TextRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  // One entry per text item, in the order the painter draws them; an item split into several runs
  // gives several entries.
  void drawTextItem(const QPointF& p, const QTextItem& item) override {
    texts.push_back({item.text().toStdString(), p.x(), p.y(), item.width()});
  }
  void drawRects(const QRectF* rects, int count) override {
    for (int i = 0; i < count; ++i) this->rects.push_back(rects[i]);
  }
  // Integer rectangles are widened to QRectF so both overloads fill the same list.
  void drawRects(const QRect* rects, int count) override {
    for (int i = 0; i < count; ++i) this->rects.push_back(QRectF(rects[i]));
  }
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  // User tells Qt that this engine belongs to no built-in device kind.
  Type type() const override { return QPaintEngine::User; }

  std::vector<DrawnText> texts;
  std::vector<QRectF> rects;
};

class TextRecorder : public QPaintDevice {
 public:
  TextRecorder(int width, int height) : w_(width), h_(height) {}
  // The engine is mutable because Qt asks for it through a const method but paints through it.
  QPaintEngine* paintEngine() const override { return &engine_; }
  std::vector<DrawnText>& texts() { return engine_.texts; }
  std::vector<QRectF>& rects() { return engine_.rects; }
  // The texts whose baseline lies between y0 and y1.
  std::vector<std::string> TextsBetween(double y0, double y1) const {
    std::vector<std::string> out;
    // Half-open range: a baseline at exactly y1 is left for the next band, so adjacent bands
    // [0,20) and [20,40) never share a text.
    for (const auto& t : engine_.texts)
      if (t.y >= y0 && t.y < y1) out.push_back(t.text);
    return out;
  }
  bool Has(const std::string& text) const {
    for (const auto& t : engine_.texts)
      if (t.text == text) return true;
    return false;
  }
  // Gives the first match only; the pointer points into the vector and is invalidated once more
  // text is recorded.
  const DrawnText* Find(const std::string& text) const {
    for (const auto& t : engine_.texts)
      if (t.text == text) return &t;
    return nullptr;
  }

 protected:
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth: return w_;
      case PdmHeight: return h_;
      // Millimetres at 96 dpi: px × 25.4 / 96, so 960 px gives 254 mm; integer division truncates.
      case PdmWidthMM: return w_ * 254 / 960;
      case PdmHeightMM: return h_ * 254 / 960;
      case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
      case PdmDepth: return 32;
      case PdmNumColors: return 1 << 24;
      case PdmDevicePixelRatio: return 1;
      case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
      default: return 0;
    }
  }

 private:
  int w_, h_;
  mutable TextRecordingEngine engine_;
};

}  // namespace qvr::testing
