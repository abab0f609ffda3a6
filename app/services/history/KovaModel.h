#pragma once

#include "platform/store/ObjectModel.h"

#include <memory>

// The log database's model: the five record entities and the migration
// steps from each earlier version (KovaModel.cpp). Its version is kept in
// the store file; a file of an older version is brought up to this one by
// the steps when it opens. A newer file, an older one no step chain leads up
// from, or tables that differ from the model fail with
// StoreErrors::IncompatibleStore and the history stays closed. So any change
// of an entity (an attribute added to a record's list included) needs,
// together: this number raised, the step from the old version, and a test
// that opens a store of the old version and reads every record back
// (docs/howto.md).
namespace KovaModel {

constexpr int kVersion = 1;

// The one finalized model of the process.
std::shared_ptr<const platform::ObjectModel> model();

// Where `Record`'s entity is in model(), looked up once: record constructors
// prepare their object by it.
template <class Record>
int entityIndex()
{
    static const int index = model()->entityIndex(Record::entityDescription().name);
    return index;
}

} // namespace KovaModel
