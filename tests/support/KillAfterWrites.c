// Preloaded into the game for the store's kill trials: counts the store's writes (each step of
// a statement that changes the database, and each COMMIT) and, when SD_KILL_AFTER_WRITE=N is
// set, kills the process with SIGKILL right after the Nth, as a crash or a closed phone would.
// SD_STORE_WRITES=FILE appends one line per write (its SQL) to FILE, unbuffered, so a count
// survives the kill.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>

static long g_writes = 0;

static int isWrite(sqlite3_stmt* st) {
    if (!sqlite3_stmt_readonly(st)) return 1;
    // Transaction control reads as read-only; a COMMIT is where a batch reaches the file.
    const char* sql = sqlite3_sql(st);
    while (sql != NULL && (*sql == ' ' || *sql == '\n' || *sql == '\t')) ++sql;
    return sql != NULL && (strncasecmp(sql, "COMMIT", 6) == 0 || strncasecmp(sql, "END", 3) == 0);
}

static void logWrite(sqlite3_stmt* st) {
    const char* file = getenv("SD_STORE_WRITES");
    if (file == NULL || file[0] == '\0') return;
    const int fd = open(file, O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0) return;
    char* sql = sqlite3_expanded_sql(st);
    const char* text = sql != NULL ? sql : "?";
    for (const char* p = text; *p != '\0'; ++p) {
        const char c = *p == '\n' ? ' ' : *p;
        if (write(fd, &c, 1) != 1) break;
    }
    if (write(fd, "\n", 1) != 1) {
        // nothing more to do: the count is a test's, and the test sees the short file
    }
    sqlite3_free(sql);
    close(fd);
}

int sqlite3_step(sqlite3_stmt* st) {
    static int (*real)(sqlite3_stmt*) = NULL;
    if (real == NULL) real = (int (*)(sqlite3_stmt*))dlsym(RTLD_NEXT, "sqlite3_step");
    const int rc = real(st);
    if (rc != SQLITE_DONE || !isWrite(st)) return rc;
    ++g_writes;
    logWrite(st);
    const char* limit = getenv("SD_KILL_AFTER_WRITE");
    if (limit != NULL && limit[0] != '\0' && g_writes == strtol(limit, NULL, 10)) raise(SIGKILL);
    return rc;
}
