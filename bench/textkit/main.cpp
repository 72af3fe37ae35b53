// Times the text utilities that run on whole documents: the highlighter runs after every edit
// of a note, the window search and the outline on every agent request for a notebook.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "kit/text/doc_search.h"
#include "markdown/markdown_highlighter.h"
#include "markdown/markdown_outline.h"

namespace {

QString note(int sections) {
  QString out;
  for (int i = 0; i < sections; ++i) {
    out += QStringLiteral("## Section %1\n").arg(i);
    out += QStringLiteral("Some **bold** words, an *italic* one and `code` with a list:\n");
    out += QStringLiteral("- item one\n- item two\n12. numbered\n\n```\n# not a heading\n```\n");
    out += QString::fromUtf8("Emoji \xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD and e\xCC\x81 too.\r\n\n");
  }
  return out;
}

template <typename F>
double millisecondsPerRun(int runs, F&& f) {
  QElapsedTimer timer;
  timer.start();
  for (int i = 0; i < runs; ++i) f();
  return timer.nsecsElapsed() / 1e6 / runs;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QString small = note(100);    // about 20 KB, a long note
  const QString large = note(5000);   // about 1 MB, a very long notebook
  std::size_t sink = 0;
  std::printf("document sizes: %lld and %lld UTF-16 units\n", static_cast<long long>(small.size()),
              static_cast<long long>(large.size()));
  std::printf("highlight 20 KB note:        %8.3f ms\n",
              millisecondsPerRun(50, [&] { sink += MarkdownHighlighter::spans(small).size(); }));
  std::printf("highlight 1 MB notebook:     %8.3f ms\n",
              millisecondsPerRun(3, [&] { sink += MarkdownHighlighter::spans(large).size(); }));
  std::printf("page 1 MB (offset 500000):   %8.3f ms\n", millisecondsPerRun(5, [&] {
                sink += DocSearch::payload(DocSearch::slice(large, 500000, 8000, std::nullopt, 8000)).size();
              }));
  std::printf("find near end of 1 MB:       %8.3f ms\n", millisecondsPerRun(3, [&] {
                sink += DocSearch::payload(DocSearch::slice(large, 0, 8000, QStringLiteral("Section 4990"), 8000)).size();
              }));
  std::printf("outline of 1 MB:             %8.3f ms\n",
              millisecondsPerRun(3, [&] { sink += MarkdownOutline::headings(large).size(); }));
  std::printf("(%zu)\n", sink);
  return 0;
}
