#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "../report_paper_fixture.h"
#include "../unpriced_week.h"
#include "kit/appearance.h"
#include "report/pdf/report_page_view.h"
#include "report/pdf/report_pdf_renderer.h"
#include "report/pdf/report_pdf_writer.h"
#include "report/report_page_builder.h"
#include "report/report_texts.h"
#include "kit/localization_manager.h"
#include "support/test_env.h"

namespace {

QString run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(60000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

ReportDocumentContext contextFor(const ReportSnapshot& snapshot, int pages, bool anonymize = false) {
  ReportDocumentContext context;
  context.snapshot = snapshot;
  context.rangeText = QStringLiteral("1 Mar 2026 – 31 Mar 2026");
  context.generatedAt = reportpaper::kDayOne;
  context.totalPages = pages;
  context.anonymize = anonymize;
  return context;
}

// A page drawn offscreen at one pixel a point, with where its blocks landed.
struct DrawnPage {
  QImage image;
  QList<ReportPageView::DrawnBlock> blocks;
};

DrawnPage draw(const ReportPage& page, const ReportDocumentContext& context) {
  DrawnPage out{QImage(596, 842, QImage::Format_ARGB32), {}};
  out.image.setDotsPerMeterX(2835);
  out.image.setDotsPerMeterY(2835);
  out.image.fill(Qt::white);
  QPainter painter(&out.image);
  out.blocks = ReportPageView(page, context).draw(painter);
  return out;
}

// Writes `pages` and reports the progress seen and the failure, if any.
struct WriteResult {
  QList<double> progress;
  std::optional<ReportPdfRenderer::Failure> failure;
  bool cancelled = false;
};

WriteResult write(const QList<ReportPage>& pages, const ReportDocumentContext& context, const QString& path,
                  int cancelAfter = 0) {
  ReportPdfWriter writer;
  WriteResult result;
  bool done = false;
  QObject::connect(&writer, &ReportPdfWriter::progress, [&](double fraction) {
    result.progress.append(fraction);
    if (cancelAfter > 0 && result.progress.size() == cancelAfter) writer.cancel();
  });
  QObject::connect(&writer, &ReportPdfWriter::finished, [&] { done = true; });
  QObject::connect(&writer, &ReportPdfWriter::cancelled, [&] { done = result.cancelled = true; });
  QObject::connect(&writer, &ReportPdfWriter::failed, [&](const ReportPdfRenderer::Failure& f) {
    result.failure = f;
    done = true;
  });
  writer.start(pages, context, path);
  EXPECT_TRUE(testenv::waitUntil([&] { return done; }, testenv::kSlowWait));
  return result;
}

QList<ReportPage> fourPages() {
  QList<ReportPage> pages;
  for (int i = 0; i < 4; ++i) pages.append(ReportPage{i, {ReportBlock{ReportBlock::Notes{}}}});
  return pages;
}

}  // namespace

// Over reports of many shapes, no block draws taller than the pagination counted, and none ends
// below the footer's top, 805.8 points down.
TEST(ReportPdfPages, DrawnBlocksStayWithinTheirEstimates) {
  const double explanation = ReportPageView::outOfScopeExplanationHeight();
  ASSERT_GT(explanation, 5);
  const QList<reportpaper::Sizes> shapes{
      {}, {.days = 1, .models = 1, .sessions = 24, .insights = true}, {.days = 7, .models = 2, .groups = 2, .sessions = 26},
      {.days = 11, .models = 60, .groups = 12, .sessions = 27, .outOfScope = 40},
      {.days = 17, .groups = 2, .sessions = 200, .outOfScope = 40, .insights = true}, {.days = 31, .models = 2, .groups = 12}};
  for (const reportpaper::Sizes& shape : shapes) {
    ReportSnapshot snapshot = reportpaper::snapshot(shape);
    snapshot.totals.unpricedTokens = 188'000;  // the cover's line on what the cost leaves out
    const QList<ReportPage> pages = ReportPageBuilder::paginate(snapshot, explanation);
    const ReportDocumentContext context = contextFor(snapshot, int(pages.size()));
    for (const ReportPage& page : pages) {
      const DrawnPage drawn = draw(page, context);
      ASSERT_EQ(drawn.blocks.size(), page.blocks.size());
      for (int i = 0; i < page.blocks.size(); ++i) {
        const double estimate = ReportPageBuilder::estimatedHeight(page.blocks[i], explanation);
        EXPECT_LE(drawn.blocks[i].height, estimate) << drawn.blocks[i].id.toStdString();
        // Only a block taller than a page (60 models) may overrun, alone on its page.
        if (estimate <= ReportPageBuilder::kUsableHeight) {
          EXPECT_LE(drawn.blocks[i].top + drawn.blocks[i].height, 805.8) << drawn.blocks[i].id.toStdString();
        }
      }
    }
  }
}

TEST(ReportPdfPages, DrawsInTheFixedLightPalette) {
  const ReportSnapshot snapshot = reportpaper::snapshot({.days = 1, .sessions = 2});
  const QList<ReportPage> pages = ReportPageBuilder::paginate(snapshot);
  const DrawnPage drawn = draw(pages[0], contextFor(snapshot, 1));
  EXPECT_EQ(drawn.image.pixelColor(10, 10).name(), "#f4ede2") << "paper";
  // The cover's first tile, inside its border, and the day's working band.
  const ReportPageView::DrawnBlock cover = drawn.blocks[0];
  EXPECT_EQ(drawn.image.pixelColor(45, int(cover.top) + 45).name(), "#fbf7ef") << "tile";
  const ReportPageView::DrawnBlock timeline = drawn.blocks[1];
  bool working = false;
  for (int y = int(timeline.top); y < int(timeline.top + timeline.height) && !working; ++y)
    for (int x = 40; x < 555 && !working; ++x) working = drawn.image.pixelColor(x, y).name() == "#6e8e63";
  EXPECT_TRUE(working) << "working bars";
}

TEST(ReportPdfPages, ADarkAppearanceChangesNoPixel) {
  const ReportSnapshot snapshot = reportpaper::snapshot({.days = 2, .models = 2, .groups = 2, .sessions = 3, .outOfScope = 1});
  const QList<ReportPage> pages = ReportPageBuilder::paginate(snapshot, ReportPageView::outOfScopeExplanationHeight());
  const ReportDocumentContext context = contextFor(snapshot, int(pages.size()));
  Appearance::shared().setMode(AppearanceMode::light);
  const QImage light = draw(pages[0], context).image;
  Appearance::shared().setMode(AppearanceMode::dark);
  ASSERT_EQ(Appearance::shared().scheme(), ColorScheme::dark);
  const QImage dark = draw(pages[0], context).image;
  Appearance::shared().setMode(AppearanceMode::system);
  EXPECT_EQ(light, dark);
}

TEST(ReportPdfWriter, WritesEveryPageWithProgressAndTheDocumentInformation) {
  QTemporaryDir dir;
  const QString path = dir.filePath("report.pdf");
  const WriteResult result = write(fourPages(), contextFor(ReportSnapshot(), 4), path);
  ASSERT_FALSE(result.failure);
  EXPECT_EQ(result.progress, (QList<double>{0.25, 0.5, 0.75, 1.0}));
  const QString info = run("pdfinfo", {path});
  EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+595.2 x 841.8 pts"))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+4\\n")));
  EXPECT_TRUE(info.contains(QRegularExpression("Creator:\\s+ambrel\\n")));
  EXPECT_TRUE(info.contains(QRegularExpression("Subject:\\s+1 Mar 2026 – 31 Mar 2026\\n"))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+\\S")));
}

// A link planted at the export's predictable name is replaced by the report; what it names keeps
// its bytes.
TEST(ReportPdfWriter, ALinkAtTheTargetIsReplacedNotWrittenThrough) {
  QTemporaryDir dir;
  const QString victim = dir.filePath("victim.txt");
  const QString path = dir.filePath("ambrel-report-2026-03-31.pdf");
  ASSERT_TRUE(testenv::writeFile(victim, "keep me"));
  ASSERT_TRUE(QFile::link(victim, path));
  const WriteResult result = write(fourPages(), contextFor(ReportSnapshot(), 4), path);
  ASSERT_FALSE(result.failure);
  EXPECT_FALSE(QFileInfo(path).isSymLink());
  EXPECT_TRUE(testenv::readFile(path).startsWith("%PDF"));
  EXPECT_EQ(testenv::readFile(victim), QByteArray("keep me"));
}

TEST(ReportPdfWriter, NothingIsLeftWithoutPagesOrOnCancel) {
  QTemporaryDir dir;
  const QString path = dir.filePath("report.pdf");
  const WriteResult empty = write({}, contextFor(ReportSnapshot(), 0), path);
  ASSERT_TRUE(empty.failure);
  EXPECT_EQ(empty.failure->kind, ReportPdfRenderer::Failure::Kind::semPaginas);
  EXPECT_TRUE(empty.progress.isEmpty());
  const WriteResult cancelled = write(fourPages(), contextFor(ReportSnapshot(), 4), path, 2);
  EXPECT_TRUE(cancelled.cancelled);
  EXPECT_EQ(cancelled.progress, (QList<double>{0.25, 0.5}));
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

TEST(ReportPdfWriter, AFullDiskGivesTheErrorAndLeavesNoFile) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
  QTemporaryDir dir;
  ASSERT_EQ(QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=16k", "tmpfs", dir.path()}), 0);
  const QString path = dir.filePath("report.pdf");
  const ReportSnapshot snapshot = reportpaper::snapshot({.days = 11, .sessions = 60});
  const QList<ReportPage> pages = ReportPageBuilder::paginate(snapshot);
  const WriteResult result = write(pages, contextFor(snapshot, int(pages.size())), path);
  const QStringList left = QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
  QProcess::execute("umount", {dir.path()});
  ASSERT_TRUE(result.failure);
  EXPECT_EQ(result.failure->kind, ReportPdfRenderer::Failure::Kind::contextoIndisponivel);
  EXPECT_TRUE(result.failure->description().contains(path));
  EXPECT_EQ(left, QStringList());
}

TEST(ReportPdfWriter, AnonymisedTablesHideIdentities) {
  QTemporaryDir dir;
  const ReportSnapshot snapshot = reportpaper::snapshot({.sessions = 2, .outOfScope = 1});
  const QList<ReportPage> pages = ReportPageBuilder::paginate(snapshot, ReportPageView::outOfScopeExplanationHeight());
  const auto text = [&](bool anonymize) {
    const QString path = dir.filePath(anonymize ? "anonymous.pdf" : "plain.pdf");
    EXPECT_FALSE(write(pages, contextFor(snapshot, int(pages.size()), anonymize), path).failure);
    return run("pdftotext", {"-layout", path, "-"});
  };
  const QString plain = text(false);
  EXPECT_TRUE(plain.contains("secret-client")) << plain.toStdString();
  EXPECT_TRUE(plain.contains("Refactor the parser, part 0"));
  const QString anonymous = text(true);
  EXPECT_FALSE(anonymous.contains("secret-client")) << anonymous.toStdString();
  EXPECT_FALSE(anonymous.contains("Refactor the parser"));
  EXPECT_FALSE(anonymous.contains("claude in tmux"));
  EXPECT_TRUE(anonymous.contains("#session-"));
  EXPECT_FALSE(anonymous.contains("#session-0")) << "eight characters of the id, no more";
  EXPECT_TRUE(anonymous.contains(QRegularExpression("\\bapp\\b")));
}

// Session, group and outside names that would pose as others are drawn in their stored order.
TEST(ReportPdfWriter, TablesDrawNamesAsTheyAreStored) {
  QTemporaryDir dir;
  ReportSnapshot snapshot = reportpaper::snapshot({.groups = 2, .sessions = 2, .outOfScope = 1});
  snapshot.rows[0].title = QStringLiteral("invoice\u202Efdp.exe");
  snapshot.groups[1].group->name = QStringLiteral("ops\u2067tim\u2069");
  snapshot.outOfScope[0].name = QStringLiteral("tmux\u2028two");
  const QList<ReportPage> pages = ReportPageBuilder::paginate(snapshot, ReportPageView::outOfScopeExplanationHeight());
  const QString path = dir.filePath("posing.pdf");
  ASSERT_FALSE(write(pages, contextFor(snapshot, int(pages.size())), path).failure);
  const QString text = run("pdftotext", {"-layout", path, "-"});
  EXPECT_TRUE(text.contains("invoicefdp.exe")) << text.toStdString();
  EXPECT_TRUE(text.contains("opstim")) << text.toStdString();
  EXPECT_TRUE(text.contains("tmux two")) << text.toStdString();
}

// The PDF of a week with a model the price table does not know: the cost tile is what is
// priced, a line says what was left out, the unknown model reads "—" for its cost and share and
// never $0.00, and the wall clock tile says what it counts, as the tab does.
TEST(ReportPdfWriter, TheCoverTotalsWhatIsPricedAndSaysWhatItCounts) {
  const unpricedweek::Week week = unpricedweek::week();
  QTemporaryDir dir;
  const QString path = dir.filePath("week.pdf");
  const QList<ReportPage> pages = ReportPageBuilder::paginate(week.report, ReportPageView::outOfScopeExplanationHeight());
  ASSERT_FALSE(write(pages, contextFor(week.report, int(pages.size())), path).failure);
  const QString text = run("pdftotext", {"-layout", path, "-"});
  EXPECT_TRUE(text.contains(ReportTexts::money(week.usage.totalCost))) << text.toStdString();
  EXPECT_TRUE(text.simplified().contains("have no price and are left out of the costs")) << text.toStdString();
  EXPECT_TRUE(text.simplified().contains(localized("Report KPI Wall Clock Note"))) << text.toStdString();
  QString unknownLine;
  for (const QString& line : text.split('\n'))
    if (line.contains(unpricedweek::kUnknownModel)) unknownLine = line;
  ASSERT_FALSE(unknownLine.isEmpty()) << text.toStdString();
  EXPECT_EQ(unknownLine.count(QStringLiteral("\u2014")), 2) << unknownLine.toStdString();
  EXPECT_FALSE(text.contains("$0.00")) << text.toStdString();
}

TEST(ReportPdfRenderer, TheDefaultNameUsesWesternDigits) {
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
  const QString name = ReportPdfRenderer::defaultFileName(QDate(2026, 3, 5));
  QLocale::setDefault(before);
  EXPECT_EQ(name, "ambrel-report-2026-03-05.pdf");
}
