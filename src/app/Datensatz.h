#pragma once
// A record: all rows that share one ID across the record tables, anchored by its row
// in E1 (ID, designation KEN, comment KOM, active flag AKT).
#include "platform/database/Ado.h"
#include "platform/database/RequiredTables.h"
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The record tables, the anchor E1 first.
const QStringList& DatensatzTabellen();

// The record tables with the columns the program reads from them, as its own schema of
// a project database has them: what a file must hold to be taken for a project database.
const RequiredTables& ProjektTabellen();

// What keeps a database from being a project database, in a sentence naming the first
// record table or column it lacks (ProjektTabellen), or that ID does not lead a record
// table, or KEN and KOM do not follow it in E1 (a copy between projects reads them by
// position); "" when nothing does.
QString KeineProjektdatenbank(Connection& cnn);

// The number for a new record: the highest ID in E1 plus one, 1 when E1 is empty.
int32_t NeueDatensatzID(const std::shared_ptr<Connection>& cnn);

// Deletes the rows of record id in every record table, all of them or none.
void LoescheDatensatz(const std::shared_ptr<Connection>& cnn, int32_t id);

// Writes the input of record id through schreiben under the results rule: results count
// as current only for the input they were computed from. A record saved under a number
// other than its own (selbst false) takes over nothing that stood there: the number's rows
// go before the write. The record saved as itself keeps its results while what its
// calculation reads (its rows of E2 to E5) stays the same; otherwise its result row says
// new results, as a record never calculated has it (one without a row has no results; the
// evaluate menu gives it a row that says new). Whether schreiben wrote.
bool MitErgebnisregel(const std::shared_ptr<Connection>& cnn, int32_t id, bool selbst,
                      const std::function<bool()>& schreiben);

// Takes the selection from every record but id.
void AndereAbwaehlen(const std::shared_ptr<Connection>& cnn, int32_t id);

// Copies the rows of record id in one table of the source into the same table of the
// target as rows of record newId, column by column in order. Tables whose columns
// differ are refused with an error before anything is written.
void KopiereTabelle(const QString& table, const std::shared_ptr<Connection>& quelle, int32_t id,
                    const std::shared_ptr<Connection>& ziel, int32_t newId);
