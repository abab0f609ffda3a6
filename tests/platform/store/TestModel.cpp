/*
 * Builds a three-entity object model in which relationships name their target entity and its
 * inverse as strings, then finalizes it and hands it out as shared and read-only.
 */
#include "tests/platform/store/TestModel.h"

#include "platform/store/ManagedObject.h"

namespace storetest {

std::shared_ptr<const platform::ObjectModel> testModel(int version)
{
    using platform::AttributeType;
    using platform::DeleteRule;
    // The version goes only into the model; the entities and attributes are the same for every
    // version.
    auto model = std::make_shared<platform::ObjectModel>(version);
    // Log names Item and Route before either is added. In each relationship the strings are its
    // name, the target and the inverse's name there; true marks the to-many side, so a Log has
    // many items but one route.
    model->addEntity({QStringLiteral("Log"),
                      {{QStringLiteral("index"), AttributeType::Int32},
                       {QStringLiteral("status"), AttributeType::Int32},
                       {QStringLiteral("uploaded"), AttributeType::Bool},
                       {QStringLiteral("guid"), AttributeType::String},
                       {QStringLiteral("distance"), AttributeType::Float},
                       {QStringLiteral("endTime"), AttributeType::Double},
                       {QStringLiteral("small"), AttributeType::Int16},
                       {QStringLiteral("big"), AttributeType::Int64}},
                      {{QStringLiteral("items"), QStringLiteral("Item"), QStringLiteral("log"), true, DeleteRule::Cascade},
                       {QStringLiteral("route"), QStringLiteral("Route"), QStringLiteral("log"), false, DeleteRule::Cascade}}});
    model->addEntity({QStringLiteral("Item"),
                      {{QStringLiteral("position"), AttributeType::Int32},
                       {QStringLiteral("generation"), AttributeType::Int64}},
                      {{QStringLiteral("log"), QStringLiteral("Log"), QStringLiteral("items"), false, DeleteRule::Nullify}}});
    model->addEntity({QStringLiteral("Route"),
                      {{QStringLiteral("bytes"), AttributeType::Binary}},
                      {{QStringLiteral("log"), QStringLiteral("Log"), QStringLiteral("route"), false, DeleteRule::Nullify}}});
    // Has to come last, since callers get a pointer to const and can't add entities.
    model->finalize();
    return model;
}

} // namespace storetest
