// The conversation model's test in the settings window. Each test takes a generation number and
// only the latest test may store its result, so a slow earlier test of the same model never
// overwrites a newer one; a result is shown only while its model is still the chosen one. Any
// change of the chosen model goes back to idle. The test itself is handed in (the Messages API's
// probe in the app, a fake in tests). Main thread.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

class ModelProbe : public QObject {
  Q_OBJECT
 public:
  enum class Phase { idle, running, ok, failed };
  // Tests `model`; `done` runs once with the outcome unless `context` is gone first.
  using Tester = std::function<void(const QString& model, QObject* context,
                                    std::function<void(bool ok, const QString& text)> done)>;

  explicit ModelProbe(Tester tester, QObject* parent = nullptr);

  Phase phase() const { return phase_; }
  // The model of the stored result (or of the running test).
  const QString& model() const { return model_; }
  // The failure's text, on one line (control characters made spaces).
  const QString& message() const { return message_; }

  // Starts a test of `model`: running until its answer (or a later test's) arrives.
  void test(const QString& model);
  // The chosen model changed.
  void reset();

  // What the status line shows for the chosen model.
  enum class Shown { nothing, testing, works, failed };
  Shown shownFor(const QString& chosenModel) const;

 Q_SIGNALS:
  void changed();

 private:
  void finish(std::uint64_t generation, bool ok, const QString& text);

  Tester tester_;
  Phase phase_ = Phase::idle;
  QString model_;
  QString message_;
  std::uint64_t latest_ = 0;
};
