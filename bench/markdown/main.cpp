// Times what runs on every keystroke of the note editor (the change, the highlight spans over the
// whole text and the per-line formats), the parse and document build of a long rendered answer,
// and the inline parser on hostile input at growing sizes (it must grow linearly).
#include "../common/median_ms.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QTextCursor>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "markdown/view/markdown_editor_view.h"
#include "markdown/view/markdown_text.h"
#include "markdown/markdown_inline.h"

using benchcommon::medianMs;

namespace {

QString note(qsizetype size) {
  QString out;
  for (int i = 0; out.size() < size; ++i) {
    out += QStringLiteral("## Section %1\n").arg(i);
    out += QStringLiteral("Some **bold** words, an *italic* one and `code` with a [link](https://example.com):\n");
    out += QStringLiteral("- item one\n- item two\n12. numbered\n\n```\n# not a heading\nlet x = 1\n```\n---\n\n");
  }
  return out.left(size);
}

double worstMs(int runs, const std::function<void(int)>& f) {
  double worst = 0;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer timer;
    timer.start();
    f(i);
    worst = std::max(worst, timer.nsecsElapsed() / 1e6);
  }
  return worst;
}

void keystrokes() {
  const QString text = note(100 * 1024);
  MarkdownEditorView editor(text);
  editor.resize(600, 800);
  editor.show();
  QCoreApplication::processEvents();
  QTextCursor cursor(editor.document());
  const auto type = [&](int i) {
    cursor.setPosition(static_cast<int>((text.size() / 50) * (i % 50)));
    cursor.insertText(QStringLiteral("x"));  // the editor re-highlights before this returns
  };
  type(0);  // the first edit lays out the lines in view and compiles the patterns
  std::printf("keystroke in a 100 KB note:        median %7.2f ms, worst %7.2f ms (target < 16)\n",
              medianMs(60, type), worstMs(60, type));
  cursor.setPosition(0);
  const auto fence = [&](int i) {
    cursor.setPosition(0);
    if (i % 2 == 0) cursor.insertText(QStringLiteral("```\n"));  // every line after it turns to code
    else for (int k = 0; k < 4; ++k) cursor.deleteChar();
  };
  std::printf("opening a fence above everything:  median %7.2f ms\n", medianMs(10, fence));
}

void rendering() {
  const QString answer = note(50 * 1024);
  const auto build = [&](int) {
    MarkdownText view(answer, MarkdownText::Style::prose);
  };
  std::printf("parse and build a 50 KB answer:    median %7.2f ms (target < 30)\n", medianMs(15, build));
}

void hostile() {
  struct Pattern {
    const char* name;
    std::function<QString(qsizetype)> make;
  };
  const auto repeat = [](const QString& unit, qsizetype size) {
    QString out;
    while (out.size() < size) out += unit;
    return out.left(size);
  };
  const Pattern patterns[] = {
      {"*a", [&](qsizetype n) { return repeat(QStringLiteral("*a"), n); }},
      {"[[[", [&](qsizetype n) { return repeat(QStringLiteral("["), n); }},
      {"backtick runs", [&](qsizetype n) {
         QString out;
         for (int k = 1; out.size() < n; k = k % 40 + 1) out += QString(k, u'`') + u' ';
         return out.left(n);
       }},
      {"_a*b_ mixed", [&](qsizetype n) { return repeat(QStringLiteral("_a*b**c_ "), n); }},
      {"[](( unclosed", [&](qsizetype n) { return repeat(QStringLiteral("[a](b(c "), n); }},
      {"[a](b \"x", [&](qsizetype n) { return repeat(QStringLiteral("[a](b \"x "), n); }},
      {"<a:b unclosed", [&](qsizetype n) { return repeat(QStringLiteral("<ab:c "), n); }},
  };
  std::printf("hostile inline input (ms at 25 / 50 / 100 KB):\n");
  for (const Pattern& p : patterns) {
    double ms[3];
    int i = 0;
    for (qsizetype kb : {25, 50, 100}) {
      const QString input = p.make(kb * 1024);
      ms[i++] = medianMs(5, [&](int) { MarkdownInline::attributed(input, true); });
    }
    std::printf("  %-16s %8.2f %8.2f %8.2f   (100 KB / 25 KB: %.1fx)\n", p.name, ms[0], ms[1], ms[2], ms[2] / ms[0]);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  keystrokes();
  rendering();
  hostile();
  return 0;
}
