#pragma once

// The two SQL engines a template store runs on: the encrypted file of one workstation
// (SQLCipher) and the server an office shares (PostgreSQL). Nearly every statement text is
// the same for both; SqlCatalogue keeps the few that differ side by side.
enum class SqlDialect { SQLite, PostgreSQL };
