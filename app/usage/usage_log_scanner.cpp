#include "usage/usage_log_scanner.h"

#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>

#include "catalog/session_accumulator.h"
#include "kit/paths.h"
#include "usage/page_warmer.h"
#include "transcripts/turn_usage.h"
#include "usage/usage_aggregation.h"
#include "usage/usage_file_parser.h"
#include "usage/usage_file_scan_pieces.h"
#include "usage/usage_read_pipeline.h"
#include "usage/usage_turn_merge.h"

namespace {

QString defaultProjectsRoot() { return Paths::home() + QStringLiteral("/.claude/projects"); }

bool recordBefore(const UsageTurnRecord& a, const UsageTurnRecord& b) { return a.before(b.atMs(), b.serial); }

// glibc raises its mmap threshold to the size of each mapped block freed (up to 32 MiB); blocks
// below it then come from the thread heaps, whose freed pages stay resident. The buffers a reader
// grew for one long transcript line would lift it for the whole scan and keep its piece lists
// resident after they are spent, so the threshold is fixed once at glibc's starting value.
void fixMmapThreshold() {
  static std::once_flag once;
  std::call_once(once, [] { ::mallopt(M_MMAP_THRESHOLD, 128 * 1024); });
}

// The turn list is the largest block a first scan fills (tens of MB), and where the first touch of
// each 4 KiB page is dear (a fault each, costly on virtual machines), huge pages cut the faults
// 512-fold. Only the whole huge pages inside the block are advised; the kernel may decline.
void adviseHugePages(const void* data, std::size_t bytes) {
  constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t begin = (start + kHuge - 1) & ~(kHuge - 1);
  const std::uintptr_t end = (start + bytes) & ~(kHuge - 1);
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

// Sorts records by (time, serial) moving each record once: the keys are sorted apart from the
// records (a record is a few hundred bytes, and a sort moves its elements many times over), then
// the records follow their keys cycle by cycle.
void sortRecords(std::vector<UsageTurnRecord>& records) {
  if (std::is_sorted(records.begin(), records.end(), recordBefore)) return;
  struct Key {
    qint64 atMs;
    quint64 serial;
    std::size_t from;
  };
  std::vector<Key> keys;
  keys.reserve(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) keys.push_back({records[i].atMs(), records[i].serial, i});
  std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    return a.atMs < b.atMs || (a.atMs == b.atMs && a.serial < b.serial);
  });
  // Position k takes the record now at keys[k].from; a placed position points at itself.
  for (std::size_t start = 0; start < keys.size(); ++start) {
    if (keys[start].from == start) continue;
    UsageTurnRecord held = std::move(records[start]);
    std::size_t k = start;
    while (keys[k].from != start) {
      const std::size_t from = keys[k].from;
      // The next record of the cycle is somewhere else in tens of megabytes: ask for it now.
      __builtin_prefetch(&records[keys[from].from]);
      records[k] = std::move(records[from]);
      keys[k].from = k;
      k = from;
    }
    records[k] = std::move(held);
    keys[k].from = k;
  }
}

}  // namespace

struct UsageLogScanner::Job {
  QString path;
  QString session;
  FileMeta meta;
  bool reset = false;  // shrunk or replaced: its turns go and it is read from the start
  bool read = false;   // has bytes past its offset
  qint64 from = 0;
};

UsageLogScanner::UsageLogScanner() : UsageLogScanner(Options{}) {}

UsageLogScanner::UsageLogScanner(Options options)
    : options_(std::move(options)),
      parser_(std::make_unique<UsageFileParser>()),
      everPending_(kEverPendingWords, 0),
      labels_(options_.home.isEmpty() ? Paths::home() : options_.home) {
  if (options_.projectsRoot.isEmpty()) options_.projectsRoot = defaultProjectsRoot();
  fixMmapThreshold();
}

UsageLogScanner::~UsageLogScanner() = default;

QDateTime UsageLogScanner::now() const {
  return options_.now ? options_.now() : QDateTime::currentDateTimeUtc();
}

QString UsageLogScanner::owningSession(const QString& path) {
  const QFileInfo file(path);
  const QFileInfo folder(file.path());
  if (folder.fileName() == QLatin1String("subagents")) return QFileInfo(folder.path()).fileName();
  QString name = file.fileName();
  if (name.endsWith(QLatin1String(".jsonl"))) name.chop(6);
  return name;
}

namespace {

struct Listed {
  std::string path;
  struct stat st {};
  bool regular = false;
};

// Appends every "*.jsonl" under the open folder `fd` (at `path`), at any depth, leaving out hidden
// files and folders; folders are entered through their own descriptors, not followed when they are
// links, and a folder that cannot be opened is left out.
// `folders` gets the folders found instead of their contents when it is given.
void listTranscripts(int fd, const std::string& path, std::vector<Listed>& out,
                     std::vector<std::pair<int, std::string>>* folders = nullptr) {
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (name.starts_with('.')) continue;
    unsigned char type = entry->d_type;
    if (type == DT_UNKNOWN) {
      struct stat own {};
      if (::fstatat(::dirfd(dir), entry->d_name, &own, AT_SYMLINK_NOFOLLOW) != 0) continue;
      type = S_ISDIR(own.st_mode) ? DT_DIR : DT_REG;
    }
    if (type == DT_DIR) {
      const int child = ::openat(::dirfd(dir), entry->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
      if (child >= 0 && folders) folders->emplace_back(child, path + '/' + entry->d_name);
      else if (child >= 0) listTranscripts(child, path + '/' + entry->d_name, out);
    }
    if (name.size() <= 6 || !name.ends_with(".jsonl")) continue;
    Listed file;
    file.path = path + '/' + entry->d_name;
    file.regular = ::fstatat(::dirfd(dir), entry->d_name, &file.st, 0) == 0 && S_ISREG(file.st.st_mode);
    out.push_back(std::move(file));
  }
  ::closedir(dir);
}

}  // namespace

bool UsageLogScanner::enumerate(std::vector<Job>& jobs) {
  const QByteArray root = QFile::encodeName(options_.projectsRoot);
  const int fd = ::open(root.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  // The project folders are listed on several threads: a first scan stats thousands of files.
  std::vector<Listed> listed;
  std::vector<std::pair<int, std::string>> folders;
  listTranscripts(fd, root.toStdString(), listed, &folders);
  std::vector<std::vector<Listed>> perFolder(folders.size());
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i = next++; i < folders.size(); i = next++)
      listTranscripts(folders[i].first, folders[i].second, perFolder[i]);
  };
  const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
  std::vector<std::thread> listers;
  for (int i = 1; i < std::min({cores, 8, int(folders.size())}); ++i) listers.emplace_back(work);
  work();
  for (std::thread& t : listers) t.join();
  for (std::vector<Listed>& part : perFolder)
    listed.insert(listed.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
  jobs.reserve(listed.size());
  for (const Listed& file : listed) {
    Job job;
    job.path = QFile::decodeName(QByteArray::fromStdString(file.path));
    if (file.regular)
      job.meta = {qint64(file.st.st_size), qint64(file.st.st_mtim.tv_sec) * 1'000'000'000 + file.st.st_mtim.tv_nsec,
                  quint64(file.st.st_dev), quint64(file.st.st_ino)};
    jobs.push_back(std::move(job));
  }
  std::sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.path < b.path; });
  // Only files whose size, date or identity changed are kept.
  std::vector<Job> changed;
  for (Job& job : jobs) {
    const auto meta = fileMeta_.constFind(job.path);
    if (meta != fileMeta_.constEnd() && *meta == job.meta) continue;
    const auto offset = offsets_.constFind(job.path);
    if (offset != offsets_.constEnd()) {
      const bool replaced = meta != fileMeta_.constEnd() &&
                            (meta->inode != job.meta.inode || meta->device != job.meta.device);
      job.reset = replaced || job.meta.size < *offset;
      job.from = job.reset ? 0 : *offset;
    }
    job.read = job.meta.size > job.from;
    job.session = owningSession(job.path);
    changed.push_back(std::move(job));
  }
  lastScan_.filesSeen = qint64(jobs.size());
  jobs = std::move(changed);
  return true;
}

namespace {

UsageFileScan parseFile(UsageFileParser& parser, const QString& path, const QString& session, qint64 from,
                        qint64 to) {
  const int fd = TranscriptLineReader::open(path);
  if (fd < 0) return {};
  UsageFileScan scan = parser.parse(fd, {path, session, from, to, {}});
  ::close(fd);
  return scan;
}

}  // namespace

void UsageLogScanner::readJobs(std::vector<Job>& jobs) {
  std::vector<std::size_t> toRead;
  qint64 bytes = 0;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    if (!jobs[i].read) continue;
    toRead.push_back(i);
    bytes += jobs[i].meta.size - jobs[i].from;
  }
  // Room for the new turns up front (address space only until written), so the list is not moved
  // as it grows: a response takes several kilobytes of transcript.
  fresh_.reserve(fresh_.size() + std::size_t(std::min<qint64>(bytes / 4096, 4 * options_.maxTurns)) + 64);
  adviseHugePages(fresh_.data(), fresh_.capacity() * sizeof(UsageTurnRecord));
  const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
  const int threads = options_.readThreads > 0 ? options_.readThreads : std::min(cores, 16);
  auto parseJob = [](UsageFileParser& parser, const Job& job) {
    return parseFile(parser, job.path, job.session, job.from, job.meta.size);
  };
  if (threads <= 1 || toRead.size() < 2 || bytes < options_.parallelMinBytes) {
    for (Job& job : jobs) {
      UsageFileScan scan = job.read ? parseJob(*parser_, job) : UsageFileScan{};
      applyJob(job, scan);
    }
    return;
  }
  // Files are read on several threads but merged here strictly in path order, so the result is
  // the serial one. A large file is read in pieces, so no single reader holds the merge up.
  struct Piece {
    std::size_t job;
    qint64 from;
    qint64 until;
    bool first;
    bool last;
  };
  std::vector<Piece> pieces;
  std::vector<qint64> sizes;
  const qint64 pieceBytes = std::max<qint64>(options_.pieceBytes, 1);
  for (const std::size_t i : toRead) {
    const qint64 length = jobs[i].meta.size - jobs[i].from;
    const qint64 n = std::max<qint64>(1, length / pieceBytes);
    for (qint64 p = 0; p < n; ++p) {
      const qint64 from = jobs[i].from + length * p / n;
      const qint64 until = jobs[i].from + length * (p + 1) / n;
      pieces.push_back({i, from, until, p == 0, p + 1 == n});
      sizes.push_back(until - from);
    }
  }
  auto parsePiece = [&](UsageFileParser& parser, const Piece& piece) {
    const Job& job = jobs[piece.job];
    const int fd = TranscriptLineReader::open(job.path);
    if (fd < 0) return UsageFileScan{};
    UsageFileParser::Source source{job.path, job.session, piece.from, job.meta.size, {}};
    source.piece = {piece.last ? -1 : piece.until, !piece.first};
    UsageFileScan scan = parser.parse(fd, source);
    ::close(fd);
    return scan;
  };
  std::size_t applied = 0;  // jobs before this one are applied
  auto applyUpTo = [&](std::size_t end) {
    UsageFileScan none;
    for (; applied < end; ++applied) applyJob(jobs[applied], none);
  };
  std::vector<UsageFileScan> held;  // the pieces read of the file being merged
  // The new turns fill tens of megabytes of fresh pages here, while every reader waits for this
  // thread: another thread has them ready ahead.
  PageWarmer warmer(fresh_.data(), fresh_.capacity() * sizeof(UsageTurnRecord), std::size_t(8) << 20);
  UsageReadPipeline pipeline(std::move(sizes), threads, options_.readAheadBytes);
  pipeline.run([&](std::size_t k, UsageFileParser& parser) { return parsePiece(parser, pieces[k]); },
               [&](std::size_t k, UsageFileScan& scan) {
                 const Piece& piece = pieces[k];
                 held.push_back(std::move(scan));
                 if (!piece.last) return;
                 Job& job = jobs[piece.job];
                 UsageFileScan whole = joinPieces(job, held);
                 for (UsageFileScan& rest : held) pipeline.dispose(std::move(rest));
                 held.clear();
                 applyUpTo(piece.job);
                 applyJob(job, whole);
                 pipeline.dispose(std::move(whole));
                 applied = piece.job + 1;
                 warmer.filled(fresh_.size() * sizeof(UsageTurnRecord));
               });
  applyUpTo(jobs.size());
}

UsageFileScan UsageLogScanner::joinPieces(const Job& job, std::vector<UsageFileScan>& pieces) {
  int fd = -1;
  UsageFileScan whole = UsageFileScanPieces::join(pieces, [&](UsageFileScan::Result& result) {
    if (fd < 0) fd = TranscriptLineReader::open(job.path);
    bool read = false;
    if (fd >= 0) parser_->decodeResultLine(fd, result, &read);
    return read;
  });
  if (fd >= 0) ::close(fd);
  return whole;
}

void UsageLogScanner::applyJob(Job& job, UsageFileScan& scan) {
  if (job.reset) forget(job.path);
  if (job.read) {
    lastScan_.filesRead += 1;
    lastScan_.bytesRead += scan.bytesRead;
    // A failed read leaves the file's offset and date alone, so the next scan tries again.
    if (!scan.ok) return;
    lastScan_.usageLines += scan.usageLines;
    // The scan was written on another core: its turns and results are asked for a few events
    // ahead, so merging does not wait on each one in turn.
    auto prefetch = [&](const UsageFileScan::Event& e) {
      if (e.kind == UsageFileScan::Kind::Turn) {
        const char* at = reinterpret_cast<const char*>(&scan.turns[e.index]);
        for (std::size_t line = 0; line < sizeof(UsageFileScan::Turn); line += 64) __builtin_prefetch(at + line);
      } else if (e.kind == UsageFileScan::Kind::Result) {
        __builtin_prefetch(&scan.results[e.index]);
      }
    };
    constexpr std::size_t kAhead = 4;
    for (std::size_t i = 0; i < std::min(kAhead, scan.events.size()); ++i) prefetch(scan.events[i]);
    for (std::size_t i = 0; i < scan.events.size(); ++i) {
      if (i + kAhead < scan.events.size()) prefetch(scan.events[i + kAhead]);
      const UsageFileScan::Event& e = scan.events[i];
      switch (e.kind) {
        case UsageFileScan::Kind::Turn:
          mergeTurn(scan.turns[e.index]);
          break;
        case UsageFileScan::Kind::Ceiling:
          if (!ceilingHits_.contains(scan.ceilings[e.index])) ceilingHits_.insert(scan.ceilings[e.index], job.path);
          break;
        case UsageFileScan::Kind::Title:
          titles_.insert(job.session, scan.texts[e.index]);
          break;
        case UsageFileScan::Kind::Name:
          names_.insert(job.session, scan.texts[e.index]);
          break;
        case UsageFileScan::Kind::Slug:
          if (e.slugBesideTitle || !slugs_.contains(job.session)) slugs_.insert(job.session, scan.texts[e.index]);
          break;
        case UsageFileScan::Kind::Touch:
          filesTouched_[job.session][scan.texts[e.index]] += 1;
          break;
        case UsageFileScan::Kind::Result:
          settle(job.path, scan.results[e.index]);
          break;
      }
    }
    offsets_.insert(job.path, scan.end);
  } else if (!offsets_.contains(job.path)) {
    offsets_.insert(job.path, 0);
  }
  fileMeta_.insert(job.path, job.meta);
}

void UsageLogScanner::forget(const QString& path) {
  const InternedText file(path);
  auto dropped = [&](const UsageTurnRecord& r) {
    if (r.turn.sourceFile != file) return false;
    if (r.turn.identity) identities_.erase(r.turn.identity.hash(), r.serial);
    return true;
  };
  turns_.erase(std::remove_if(turns_.begin(), turns_.end(), dropped), turns_.end());
  for (auto it = ceilingHits_.begin(); it != ceilingHits_.end();)
    it = *it == path ? ceilingHits_.erase(it) : std::next(it);
  offsets_.insert(path, 0);
  fileMeta_.remove(path);
}

UsageTurnRecord* UsageLogScanner::findTurn(qint64 atMs, quint64 serial) {
  if (serial >= firstFreshSerial_) {
    const std::size_t i = std::size_t(serial - firstFreshSerial_);
    return i < fresh_.size() ? &fresh_[i] : nullptr;
  }
  auto it = std::lower_bound(turns_.begin(), turns_.end(), std::pair(atMs, serial),
                             [](const UsageTurnRecord& r, const std::pair<qint64, quint64>& key) {
                               return r.before(key.first, key.second);
                             });
  return it != turns_.end() && it->serial == serial ? &*it : nullptr;
}

void UsageLogScanner::mergeTurn(UsageFileScan::Turn& fresh) {
  if (fresh.turn.identity) {
    UsageTurnRecord* kept = nullptr;
    identities_.find(fresh.identityHash, [&](const UsageIdentityIndex::Entry& e) {
      UsageTurnRecord* r = findTurn(e.atMs, e.serial);
      if (r && r->turn.identity == fresh.turn.identity) kept = r;
      return kept != nullptr;
    });
    if (kept) {
      absorb(*kept, fresh);
      return;
    }
  }
  UsageTurnRecord& record = fresh_.emplace_back(UsageTurnRecord{nextSerial_++, fresh.input, std::move(fresh.turn)});
  for (const UsageMcpCall& call : std::as_const(record.turn.mcpCalls))
    if (!call.id.isEmpty()) pend(call.id, record.turn.sessionId);
  if (record.turn.identity) identities_.insert(fresh.identityHash, record.atMs(), record.serial);
}

void UsageLogScanner::absorb(UsageTurnRecord& kept, const UsageFileScan::Turn& copy) {
  const QStringList added = UsageTurnMerge::absorb(kept.turn, kept.input, copy.turn, copy.input);
  for (const QString& id : added) pend(id, kept.turn.sessionId);
}

void UsageLogScanner::pend(const QString& id, const QString& session) {
  pendingMcp_.insert(id, session);
  const quint64 h = UsageIdentityIndex::hashOf(id);
  everPending_[(h >> 6) & (kEverPendingWords - 1)] |= quint64(1) << (h & 63);
}

bool UsageLogScanner::mayBePending(const UsageFileScan::Result& result) const {
  return std::any_of(result.candidateHashes.cbegin(), result.candidateHashes.cend(), [&](quint64 h) {
    return everPending_[(h >> 6) & (kEverPendingWords - 1)] & (quint64(1) << (h & 63));
  });
}

void UsageLogScanner::settle(const QString& path, UsageFileScan::Result& result) {
  if (pendingMcp_.isEmpty()) return;
  // Most results answer calls that are not MCP calls: their ids were never pending, which the
  // hashes from the reading thread tell without hashing the ids here.
  if (!mayBePending(result)) return;
  if (!result.decoded) {
    const bool wanted = std::any_of(result.candidateIds.cbegin(), result.candidateIds.cend(),
                                    [&](const QString& id) { return pendingMcp_.contains(id); });
    if (!wanted) return;
    const int fd = TranscriptLineReader::open(path);
    if (fd < 0) return;
    const bool ok = parser_->decodeResultLine(fd, result);
    ::close(fd);
    if (!ok) return;
  }
  for (const QString& id : std::as_const(result.candidateIds)) {
    const auto pending = pendingMcp_.find(id);
    if (pending == pendingMcp_.end()) continue;
    // A result of size 0 (or none) leaves the call pending.
    if (result.size >= 1) {
      qint64& chars = mcpResultChars_[*pending];
      chars = TurnUsage::addClamped(chars, result.size);
      pendingMcp_.erase(pending);
    }
    return;
  }
}

void UsageLogScanner::finishTurns() {
  if (!fresh_.empty() && turns_.empty()) {
    // The first scan: the new turns become the list, sorted where they are.
    sortRecords(fresh_);
    turns_.swap(fresh_);
    if (turns_.capacity() < turns_.size() + 1024) turns_.reserve(turns_.size() + turns_.size() / 8 + 1024);
  } else if (!fresh_.empty()) {
    sortRecords(fresh_);
    // Headroom, so appending a few turns later does not move them all.
    if (turns_.capacity() < turns_.size() + fresh_.size())
      turns_.reserve((turns_.size() + fresh_.size()) * 9 / 8 + 1024);
    const std::size_t middle = turns_.size();
    turns_.insert(turns_.end(), std::make_move_iterator(fresh_.begin()), std::make_move_iterator(fresh_.end()));
    std::inplace_merge(turns_.begin(), turns_.begin() + std::ptrdiff_t(middle), turns_.end(), recordBefore);
  }
  fresh_.clear();
  firstFreshSerial_ = nextSerial_;
}

void UsageLogScanner::pruneTurnsIfNeeded() {
  const qint64 cutoff = now().toMSecsSinceEpoch() - kMaxAgeSeconds * 1000;
  std::size_t drop = 0;
  const qint64 maxTurns = options_.maxTurns;
  if (qint64(turns_.size()) > maxTurns || (!turns_.empty() && turns_.front().atMs() < cutoff))
    drop = firstAtOrAfter(cutoff);
  if (qint64(turns_.size() - drop) > maxTurns) drop = turns_.size() - std::size_t(maxTurns);
  if (drop == 0) return;
  for (std::size_t i = 0; i < drop; ++i) {
    const UsageTurnRecord& r = turns_[i];
    if (r.turn.identity) identities_.erase(r.turn.identity.hash(), r.serial);
  }
  turns_.erase(turns_.begin(), turns_.begin() + std::ptrdiff_t(drop));
}

std::size_t UsageLogScanner::firstAtOrAfter(qint64 ms) const {
  auto it = std::lower_bound(turns_.begin(), turns_.end(), ms,
                             [](const UsageTurnRecord& r, qint64 at) { return r.atMs() < at; });
  return std::size_t(it - turns_.begin());
}

UsageAggregates UsageLogScanner::scan(const std::optional<QDateTime>& since) {
  using Clock = std::chrono::steady_clock;
  auto msSince = [](Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); };
  lastScan_ = {};
  std::vector<Job> jobs;
  auto start = Clock::now();
  lastScan_.enumerated = enumerate(jobs);
  lastScan_.listMs = msSince(start);
  if (lastScan_.enumerated) {
    start = Clock::now();
    readJobs(jobs);
    finishTurns();
    pruneTurnsIfNeeded();
    lastScan_.readMs = msSince(start);
  }
  start = Clock::now();
  UsageAggregates result = aggregates(since, kWindowsLimit);
  lastScan_.aggregateMs = msSince(start);
  return result;
}

QList<UsageTurn> UsageLogScanner::recentTurns(const QDateTime& since) const {
  QList<UsageTurn> result;
  const std::size_t first = firstAtOrAfter(since.toMSecsSinceEpoch());
  result.reserve(qsizetype(turns_.size() - first));
  for (std::size_t i = first; i < turns_.size(); ++i) result.append(turns_[i].turn);
  return result;
}

std::vector<qint64> UsageLogScanner::ceilingMoments() const {
  const QList<qint64> keys = ceilingHits_.keys();
  return std::vector<qint64>(keys.begin(), keys.end());
}

QList<QDateTime> UsageLogScanner::ceilingHits() const {
  QList<QDateTime> hits;
  for (const qint64 ms : ceilingHits_.keys()) hits.append(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC));
  return hits;
}

UsageAggregates UsageLogScanner::aggregates(const std::optional<QDateTime>& since, int windowsLimit) {
  const std::vector<qint64> hits = ceilingMoments();
  UsageAggregation::Input input;
  input.turns = &turns_;
  if (since) {
    input.sinceMs = since->toMSecsSinceEpoch();
    input.first = firstAtOrAfter(*input.sinceMs);
  }
  input.ceilingHits = &hits;
  input.windowsLimit = windowsLimit;
  input.now = now();
  return UsageAggregation::aggregate(input, labels_);
}

QString UsageLogScanner::label(const QString& projectPath) { return labels_.label(projectPath); }

QList<SessionSummary> UsageLogScanner::summaries(const std::optional<QDateTime>& since) {
  QHash<QString, SessionAccumulator> sessions;
  const std::size_t first = since ? firstAtOrAfter(since->toMSecsSinceEpoch()) : 0;
  for (std::size_t i = first; i < turns_.size(); ++i) sessions[turns_[i].turn.sessionId.text()].fold(turns_[i].turn);
  QList<SessionSummary> result;
  result.reserve(sessions.size());
  for (auto it = sessions.begin(); it != sessions.end(); ++it) {
    SessionAccumulator& acc = *it;
    const auto title = titles_.constFind(it.key());
    if (title != titles_.constEnd()) acc.title = *title;
    const auto name = names_.constFind(it.key());
    if (name != names_.constEnd()) acc.name = *name;
    const auto slug = slugs_.constFind(it.key());
    if (slug != slugs_.constEnd()) acc.slug = *slug;
    acc.mcpResultChars = mcpResultChars_.value(it.key(), 0);
    acc.filesTouched = filesTouched_.value(it.key());
    const QString projectLabel = acc.cwd.isEmpty() ? QString() : labels_.label(acc.cwd);
    if (auto summary = acc.summary(it.key(), projectLabel)) result.append(std::move(*summary));
  }
  std::stable_sort(result.begin(), result.end(),
                   [](const SessionSummary& a, const SessionSummary& b) { return a.lastAt > b.lastAt; });
  return result;
}

TendrelContext::Profiles UsageLogScanner::contextProfiles() const {
  QList<UsageTurn> all;
  all.reserve(qsizetype(turns_.size()));
  for (const UsageTurnRecord& r : turns_) all.append(r.turn);
  return TendrelContext::profiles(all);
}
