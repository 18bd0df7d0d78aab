#pragma once
// The renderer over a design read from a sheet template: what the sheet's settings and view
// give the renderer, and the headless path that writes a template's page as PNG and PDF
// without a display (the test-sheet drawer and the answer-form generator draw this way).
#include <filesystem>
#include <string>
#include <vector>

namespace qvr {

struct DesignDocument;
struct RenderSettings;
struct SheetView;

// The Options values and layer ticks of a design as the renderer reads them.
RenderSettings RenderSettingsOf(const DesignDocument& doc);
// The design's page and grid at 100 %, as every output draws it.
SheetView SheetViewOf(const DesignDocument& doc);

// Draws the page of a read design into each output file; the extension chooses PNG or
// PDF. False with a message on the first file that cannot be written.
bool RenderDesign(DesignDocument& doc, const std::vector<std::filesystem::path>& outputs,
                  std::string* error = nullptr);
// Reads a sheet template and draws its page into each output file. A template that cannot
// be read gives false with the reader's message, and nothing is written.
bool RenderDesignFile(const std::filesystem::path& design,
                      const std::vector<std::filesystem::path>& outputs,
                      std::string* error = nullptr);

// The command path: arguments "--render <design.qvr> <out.png|out.pdf>...". Returns the
// exit code (0 done, 1 failed, with the message on standard error, 2 wrong arguments), or
// -1 when the arguments are no render command.
int RunRenderCommand(const std::vector<std::string>& args);

}  // namespace qvr
