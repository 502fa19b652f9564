/* Writes and reads back one value through the browser build's SQLite, with a bound parameter. */
#include <sqlite3.h>
#include <stdio.h>

/* Puts one row into an in-memory table through bound parameters, selects it back by key and prints
   the library version with the value. Each checked step that fails returns its own exit code, 1 to
   6. */
int main(void) {
    sqlite3* db = NULL;
    sqlite3_stmt* st = NULL;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK) return 1;
    if (sqlite3_exec(db, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value)", NULL, NULL, NULL) != SQLITE_OK) return 2;
    if (sqlite3_prepare_v2(db, "INSERT INTO prefs VALUES(?1, ?2)", -1, &st, NULL) != SQLITE_OK) return 3;
    sqlite3_bind_text(st, 1, "playerMoney", -1, SQLITE_STATIC);
    sqlite3_bind_double(st, 2, 125.5);
    if (sqlite3_step(st) != SQLITE_DONE) return 4;
    sqlite3_finalize(st);
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &st, NULL) != SQLITE_OK) return 5;
    sqlite3_bind_text(st, 1, "playerMoney", -1, SQLITE_STATIC);
    /* SQLITE_ROW means the key was found; a query with no match would answer SQLITE_DONE and end
       in status 6. */
    if (sqlite3_step(st) != SQLITE_ROW) return 6;
    printf("%s %g\n", sqlite3_libversion(), sqlite3_column_double(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return 0;
}
