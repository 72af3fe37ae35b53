#include "pulse_server.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QThread>
#include <cstdlib>

#include "support/test_env.h"

namespace {

constexpr qint64 kBytesPerSecond = 32000;

bool runPipeline(const QString& text, QByteArray* out) {
  QProcess espeak;
  QProcess sox;
  espeak.setStandardOutputProcess(&sox);
  espeak.start(QStringLiteral("espeak-ng"), {QStringLiteral("-v"), QStringLiteral("en-us"), QStringLiteral("-s"),
                                             QStringLiteral("140"), QStringLiteral("--stdout"), text});
  sox.start(QStringLiteral("sox"), {QStringLiteral("-t"), QStringLiteral("wav"), QStringLiteral("-"), QStringLiteral("-t"),
                                    QStringLiteral("raw"), QStringLiteral("-r"), QStringLiteral("16000"), QStringLiteral("-c"),
                                    QStringLiteral("1"), QStringLiteral("-e"), QStringLiteral("signed"), QStringLiteral("-b"),
                                    QStringLiteral("16"), QStringLiteral("-")});
  if (!espeak.waitForFinished(10000) || !sox.waitForFinished(10000)) return false;
  *out = sox.readAllStandardOutput();
  return !out->isEmpty();
}

}  // namespace

PulseServer::PulseServer() {
  pumpTimer_.setInterval(20);
  QObject::connect(&pumpTimer_, &QTimer::timeout, [this] { pump(); });
}

PulseServer::~PulseServer() {
  pumpTimer_.stop();
  if (recorder_.state() != QProcess::NotRunning) {
    recorder_.kill();
    recorder_.waitForFinished(2000);
  }
  if (pipe_ >= 0) ::close(pipe_);
  if (server_.state() != QProcess::NotRunning) {
    server_.terminate();
    if (!server_.waitForFinished(3000)) server_.kill();
    server_.waitForFinished(2000);
  }
}

bool PulseServer::start() {
  const QString runtime = dir_.filePath(QStringLiteral("run"));
  QDir().mkpath(runtime);
  QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QString fifo = dir_.filePath(QStringLiteral("mic.pipe"));  // the pipe source makes it
  const QString script = dir_.filePath(QStringLiteral("server.pa"));
  testenv::writeFile(script, QStringLiteral("load-module module-native-protocol-unix\n"
                                            "load-module module-pipe-source source_name=voice_in file=%1 "
                                            "format=s16le rate=16000 channels=1\n"
                                            "load-module module-null-sink sink_name=voice_out\n"
                                            "set-default-source voice_in\n"
                                            "set-default-sink voice_out\n")
                                 .arg(fifo)
                                 .toUtf8());
  // Everything in this process (Qt's audio, pactl, parec) finds the server through this folder.
  qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
  qunsetenv("PULSE_SERVER");
  server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  server_.start(QStringLiteral("pulseaudio"), {QStringLiteral("-n"), QStringLiteral("-F"), script,
                                               QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                                               QStringLiteral("--log-level=error")});
  if (!server_.waitForStarted(5000)) {
    error_ = QStringLiteral("pulseaudio did not start");
    return false;
  }
  const bool up = testenv::waitUntil([&] { return pactl({QStringLiteral("info")}).contains(QStringLiteral("Server Name")); },
                                     std::chrono::seconds(10));
  if (!up) {
    error_ = QStringLiteral("pulseaudio did not answer");
    return false;
  }
  pipe_ = ::open(fifo.toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (pipe_ < 0) {
    error_ = QStringLiteral("cannot open the source pipe");
    return false;
  }
  clock_.start();
  pumpTimer_.start();
  return true;
}

void PulseServer::pump() {
  // Keeps the source fed at its real rate: speech first, silence after it.
  const qint64 due = clock_.elapsed() * kBytesPerSecond / 1000 - written_;
  if (due <= 0 || pipe_ < 0) return;
  QByteArray chunk = queued_.left(due & ~qint64(1));
  queued_.remove(0, chunk.size());
  if (chunk.size() < due) chunk += QByteArray((due & ~qint64(1)) - chunk.size(), '\0');
  const ssize_t wrote = ::write(pipe_, chunk.constData(), static_cast<size_t>(chunk.size()));
  if (wrote > 0) written_ += wrote;
  if (wrote < chunk.size()) written_ = clock_.elapsed() * kBytesPerSecond / 1000;  // a full pipe: skip ahead
}

void PulseServer::kill() {
  pumpTimer_.stop();
  server_.kill();
  server_.waitForFinished(3000);
}

QByteArray PulseServer::speech(const QString& text) {
  QByteArray pcm;
  runPipeline(text, &pcm);
  return pcm;
}

QString PulseServer::pactl(const QStringList& arguments) const {
  QProcess process;
  process.start(QStringLiteral("pactl"), arguments);
  if (!process.waitForFinished(5000)) return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

int PulseServer::recordingStreams() const {
  int count = 0;
  const QString list = pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("source-outputs")});
  // Fields: index, source, client, driver, sample spec. The pipe source is the first source (0);
  // parec records the monitor (1).
  for (const QString& line : list.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    if (line.split(QLatin1Char('\t')).value(1) == QLatin1String("0")) ++count;
  return count;
}

bool PulseServer::startRecording() {
  recorder_.start(QStringLiteral("parec"), {QStringLiteral("-d"), QStringLiteral("voice_out.monitor"),
                                            QStringLiteral("--format=s16le"), QStringLiteral("--rate=16000"),
                                            QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20")});
  return recorder_.waitForStarted(5000);
}

QByteArray PulseServer::recorded() {
  recorded_ += recorder_.readAllStandardOutput();
  return recorded_;
}

QByteArray PulseServer::stopRecording() {
  recorder_.terminate();
  recorder_.waitForFinished(30000);
  QByteArray all = recorded() + recorder_.readAllStandardOutput();
  recorded_.clear();
  return all;
}

QList<SoundSpan> soundSpans(const QByteArray& pcm, double joinGapSeconds, int sampleRate) {
  const auto* samples = reinterpret_cast<const qint16*>(pcm.constData());
  const qsizetype count = pcm.size() / 2;
  const double rate = sampleRate;
  const qsizetype joinGap = static_cast<qsizetype>(joinGapSeconds * rate);
  QList<SoundSpan> spans;
  qsizetype begin = -1;
  qsizetype last = -1;
  for (qsizetype i = 0; i < count; ++i) {
    if (std::abs(samples[i]) <= 64) continue;
    if (begin >= 0 && i - last > joinGap) {
      spans.append({begin / rate, (last + 1) / rate});
      begin = -1;
    }
    if (begin < 0) begin = i;
    last = i;
  }
  if (begin >= 0) spans.append({begin / rate, (last + 1) / rate});
  return spans;
}

double soundingSeconds(const QList<SoundSpan>& spans) {
  double total = 0;
  for (const SoundSpan& span : spans) total += span.end - span.start;
  return total;
}
