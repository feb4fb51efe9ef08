#pragma once

#include <array>
#include <ostream>
#include <string>

namespace dorvan {

/// The leveled message output: a verbosity and one stream per level. Components hold a pointer to one, null for
/// silence, and write through `log`.
///
/// A message may open with a code such as "WDEVEX02": a letter for its kind, the module, and a number. X is the text of
/// an exception, E an error that goes to standard error at any verbosity, W a warning, I information, D a debug dump.
class DvnOut {
public:
  enum Level { ERROR = 0, WARNING = 1, DEBUG = 2, NORMAL = 3, HIGH = 4, FULL = 5 };

  /// At level ERROR; errors and warnings go to standard error, the rest to standard output.
  DvnOut();
  /// The copy sends warnings to the source's ERROR stream.
  DvnOut(const DvnOut& other);
  /// Keeps this output's own ERROR and WARNING streams.
  DvnOut& operator=(const DvnOut& other);
  virtual ~DvnOut() = default;

  Level getLevel() const { return currentLevel; }
  virtual void setLevel(const Level& level) { currentLevel = level; }

  std::ostream& getStream() const { return getStream(currentLevel); }
  std::ostream& getStream(Level level) const { return *streams[level]; }
  /// The stream is not owned and must outlive its use here.
  virtual void setLevelStream(const Level& level, std::ostream& stream) { streams[level] = &stream; }

private:
  Level currentLevel = ERROR;
  std::array<std::ostream*, FULL + 1> streams{};
};

/// Writes to the stream of the current level, unconditionally.
DvnOut& operator<<(DvnOut& out, const std::string& text);

/// Whether a message of this level would be written. Test it first where a message's pieces are costly to compute.
inline bool shows(const DvnOut* out, DvnOut::Level level) { return out != nullptr && out->getLevel() >= level; }
inline bool shows(const DvnOut& out, DvnOut::Level level) { return out.getLevel() >= level; }

/// Writes the pieces to the stream of `level` if the verbosity reaches that level, and formats nothing otherwise.
template <class... Pieces>
void log(const DvnOut* out, DvnOut::Level level, const Pieces&... pieces) {
  if (shows(out, level)) [[unlikely]]
    (out->getStream(level) << ... << pieces);
}

template <class... Pieces>
void log(const DvnOut& out, DvnOut::Level level, const Pieces&... pieces) {
  log(&out, level, pieces...);
}

/// Standard error, for the messages that no verbosity silences.
std::ostream& errorStream();

template <class... Pieces>
void logError(const Pieces&... pieces) {
  (errorStream() << ... << pieces);
}

/// Says on standard error where a consistency check failed. Returns false, so that the check can end with it.
bool reportInconsistency(const char* what, const char* file, int line);

/// Holds an output at another verbosity for the rest of the scope.
class [[nodiscard]] ScopedLevel {
public:
  ScopedLevel(DvnOut& out, DvnOut::Level level) : out(out), saved(out.getLevel()) { out.setLevel(level); }
  ScopedLevel(const ScopedLevel&) = delete;
  ScopedLevel& operator=(const ScopedLevel&) = delete;
  ~ScopedLevel() { out.setLevel(saved); }

private:
  DvnOut& out;
  DvnOut::Level saved;
};

}  // namespace dorvan
