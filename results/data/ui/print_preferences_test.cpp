// The print preview's "Preferences" reached from the Data window's "Print Preview": the page
// orientation chosen there turns the preview's page, and "Portrait" turns it back.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <functional>

#include "results/data/project_fixture_test.h"
#include "results/data/ui/results_side.h"
#include "results/data/ui/data_window.h"
#include "results/reports/ui/report_preview_window.h"
#include "results/reports/ui/report_preferences_dialog.h"
#include "testsupport/results_window_app.h"

namespace qvr {
namespace {

// Opens the preferences through the preview's own menu item and lets `answer` work in the
// window while it is shown modally, as a user would, before it closes.
bool InPreferences(ReportPreviewWindow* preview, const std::function<void(ReportPreferencesDialog*)>& answer) {
  bool reached = false;
  testsupport::WhenDialog<ReportPreferencesDialog>([&](ReportPreferencesDialog* prefs) {
    reached = true;
    answer(prefs);
    if (prefs->isVisible()) prefs->reject();
  });
  preview->PreferencesItem->trigger();
  return reached;
}

TEST(PrintPreferences, OrientationTurnsThePreviewPageAndPortraitTurnsItBack) {
  testsupport::StartTestApp("results_ui_tests");
  testing::ProjectFixture p;
  p.WriteTemplate("pagetype=1\r\nIDKEY=000", {{"J1", 4}});
  p.WriteHeader({"ID", "IDNAME", "J1"});
  p.WriteCatalogue({{"000", "", "ABCD"}, {"0001", "X", "ABCA"}, {"0002", "Y", "ABCD"}});
  testsupport::RecordingDataHost host;
  ResultsSide side(&host);
  DataWindow* w = side.EnsureDataWindow();
  side.OpenProcessedData(p.templatePath, false, false);
  ASSERT_TRUE(w->PrintPreviewItem->isEnabled());
  w->PrintPreviewItem->trigger();
  ReportPreviewWindow* preview = side.Preview();
  ASSERT_NE(preview, nullptr);
  ASSERT_TRUE(preview->isVisible());
  const QSize portrait(869, 1116);
  ASSERT_EQ(preview->PagePicture->pixmap().size(), portrait);

  // "Portrait" on a portrait page: the button was down already; the page stays.
  ASSERT_TRUE(InPreferences(preview, [](ReportPreferencesDialog* prefs) {
    EXPECT_TRUE(prefs->PortraitButton->isChecked());
    QTest::mouseClick(prefs->PortraitButton, Qt::LeftButton);
    EXPECT_TRUE(prefs->PortraitButton->isChecked());
    EXPECT_FALSE(prefs->LandscapeButton->isChecked());
    QTest::mouseClick(prefs->OkButton, Qt::LeftButton);
  }));
  EXPECT_EQ(preview->PagePicture->pixmap().size(), portrait);

  ASSERT_TRUE(InPreferences(preview, [](ReportPreferencesDialog* prefs) {
    QTest::mouseClick(prefs->LandscapeButton, Qt::LeftButton);
    EXPECT_FALSE(prefs->PortraitButton->isChecked());
    QTest::mouseClick(prefs->OkButton, Qt::LeftButton);
  }));
  EXPECT_EQ(preview->PagePicture->pixmap().size(), portrait.transposed());

  // Back to portrait; the window shows the orientation the report has.
  ASSERT_TRUE(InPreferences(preview, [](ReportPreferencesDialog* prefs) {
    EXPECT_TRUE(prefs->LandscapeButton->isChecked());
    QTest::mouseClick(prefs->PortraitButton, Qt::LeftButton);
    EXPECT_TRUE(prefs->PortraitButton->isChecked());
    EXPECT_FALSE(prefs->LandscapeButton->isChecked());
    QTest::mouseClick(prefs->OkButton, Qt::LeftButton);
  }));
  EXPECT_EQ(preview->PagePicture->pixmap().size(), portrait);

  EXPECT_TRUE(host.messages.empty()) << host.messages.front();
}

}  // namespace
}  // namespace qvr
