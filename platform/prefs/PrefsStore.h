// The persistent key-value store that holds the player's progress.
//
// Typed values by key: 32-bit integers, 32-bit floats and strings. Keys are
// case-sensitive and stored verbatim. Writing a key replaces its value and its
// type (last write wins). Reading an absent key, or a key holding another type,
// gives the type's zero (0, 0.0f, "").
//
// Backed by one SQLite file (table prefs(key TEXT PRIMARY KEY, type TEXT, value),
// readable in the sqlite3 shell). Every set is committed before it returns
// (WAL journal, synchronous=NORMAL: a killed process loses nothing it set; a
// power cut may lose the last writes), except inside a batch: an action that
// writes several keys (a purchase, the next round, a reset) runs in a batch, and
// all its writes commit together when the batch ends, so a killed process leaves
// the store before or after the action, never between. The World runs each frame's
// game code in one batch (PrefsSystem). All statements are prepared and bound.
//
// A file that is not a readable store (not a database, damaged, or holding
// another layout) is never overwritten: it is renamed to
// "<file>.corrupt-YYYYMMDD-HHMMSS[-N]" (UTC), a warning names both files, and a
// fresh store is created in its place. A store that can be read but not written
// (a read-only or immutable file, a folder without write access, another program
// holding the write lock) is loaded read-only into memory: progress is there, later
// sets last for the run only, and one warning says nothing will be saved. When no
// file can be used at all, the store keeps its values in memory for the run and
// logs an error.
//
// Single-threaded: use from the main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace engine {

class PrefsStore {
  public:
    enum class ValueType { None, Int, Float, String };

    PrefsStore();
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // Opens the store file, creating it and its directories when missing. 'path' is a plain file
    // path, never an SQLite URI or name: ":memory:" or "file:x.db?mode=ro" is a file of that name. A bad file
    // is set aside (see above). Returns true when the store is backed by the file at 'path'; false when it
    // fell back to memory. Closes any store opened before.
    bool open(const std::string& path);
    // Closes the file (a later use without open() keeps values in memory).
    void close();
    // Starts a fresh, empty store in memory, without a file and without a warning (a
    // throw-away store, e.g. for a demo that must not touch the player's file).
    void openInMemory();
    // Exchanges everything the two stores hold (their files, values and state), so a run can
    // set the player's store aside, untouched, while another stands in for it.
    void swap(PrefsStore& other) noexcept;
    // True while backed by a file.
    bool isOpen() const;
    // The file backing the store ("" when in memory).
    const std::string& path() const;
    // Where the last open() kept a bad file ("" when it found none).
    const std::string& setAsidePath() const;
    // True when the last open() loaded a file it cannot write (values now in memory).
    bool readOnly() const;

    bool hasKey(std::string_view key) const;
    ValueType type(std::string_view key) const;

    // Absent or not an integer: 0.
    int32_t getInt(std::string_view key) const;
    void setInt(std::string_view key, int32_t value);
    // Absent or not a float: 0.0f. NaN and the infinities round-trip.
    float getFloat(std::string_view key) const;
    void setFloat(std::string_view key, float value);
    // Absent or not a string: "". For tools and tests; the game only tests string keys' presence.
    std::string getString(std::string_view key) const;
    void setString(std::string_view key, std::string_view value);

    // Erasing, for the level flow and the settings' reset (the game's components never erase).
    // Each call commits before it returns (or with its batch) and gives the number of keys it removed; an
    // absent key is not an error. Prefix matching compares bytes, case-sensitively; an empty prefix matches
    // every key. A list is erased in one transaction: all of it or, on a failure (logged), none of it.
    int eraseKey(std::string_view key);
    int eraseKeysWithPrefix(std::string_view prefix);
    int eraseKeys(std::span<const std::string> keys);
    // Every key that does not start with the prefix (a reset that keeps one family of keys).
    int eraseKeysOutsidePrefix(std::string_view prefix);

    // Batches nest; the outermost end commits every set and erasure made since the outermost
    // begin, in one transaction. A write that fails inside a batch (logged) rolls the batch
    // back, and its later writes are skipped until it ends; endBatch() then gives false. Reads
    // inside a batch see its writes.
    void beginBatch();
    bool endBatch();
    class Batch {
      public:
        explicit Batch(PrefsStore& store) : store_(store) { store_.beginBatch(); }
        ~Batch() { store_.endBatch(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

      private:
        PrefsStore& store_;
    };

    // $XDG_DATA_HOME/scrapdash/prefs.db, else ~/.local/share/scrapdash/prefs.db.
    static std::string defaultPath();

  private:
    struct Impl;
    Impl& impl() const;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
