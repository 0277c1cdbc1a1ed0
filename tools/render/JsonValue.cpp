/*
 * Converts values between the project's Json and QVariant, recursively in both directions. Reading
 * JSON maps each type to one Qt type. Writing has more to cover, since QML hands over script
 * values, rectangles, sizes, typed values and lists of them: known type ids are handled first,
 * then gadgets, then anything that can be viewed as a sequence, and the rest falls back to text.
 */
#include "JsonValue.h"

#include <QJSValue>
#include <QMetaProperty>
#include <QRectF>
#include <QSequentialIterable>
#include <QSizeF>
#include <QVariantList>
#include <QVariantMap>

namespace JsonValue {

QVariant toVariant(const Json& json) {
    switch (json.type()) {
    case Json::Type::Null:
        return {};
    case Json::Type::Bool:
        return json.toBool();
    case Json::Type::Integer:
        // Integers stay apart from doubles, so that a whole number is still written as one when it
        // comes back through fromVariant.
        return qlonglong(json.toInteger());
    case Json::Type::Double:
        return json.toDouble();
    case Json::Type::String:
        return json.toQString();
    case Json::Type::Array: {
        QVariantList list;
        for (const Json& item : json.toArray())
            list.append(toVariant(item));
        return list;
    }
    case Json::Type::Object: {
        // The map sorts by key, so the order of the JSON members is not kept, and of two equal
        // keys the later value wins.
        QVariantMap map;
        for (const auto& [key, value] : json.toObject())
            map.insert(QString::fromStdString(key), toVariant(value));
        return map;
    }
    }
    return {};
}

Json fromVariant(const QVariant& input) {
    QVariant value = input;
    // Arrays and objects made in QML's script can arrive wrapped; unwrapped, they become the plain
    // lists and maps that the switch knows.
    if (value.userType() == qMetaTypeId<QJSValue>())
        value = value.value<QJSValue>().toVariant();
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    // An invalid variant, such as a property that does not exist, is written as null.
    case QMetaType::Nullptr:
        return nullptr;
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    // Text is also a sequence (of characters), which the list case below would take.
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QRectF:
    case QMetaType::QRect: {
        // Whole-number rectangles go through the floating form too, so both kinds share one
        // output; sizes do the same below.
        const QRectF r = value.toRectF();
        return Json::object(
            {{"x", r.x()}, {"y", r.y()}, {"width", r.width()}, {"height", r.height()}});
    }
    case QMetaType::QSizeF:
    case QMetaType::QSize: {
        const QSizeF s = value.toSizeF();
        return Json::object({{"width", s.width()}, {"height", s.height()}});
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        Json::Array items;
        for (const QVariant& item : value.toList())
            items.push_back(fromVariant(item));
        return Json(std::move(items));
    }
    case QMetaType::QVariantMap: {
        Json::Object members;
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            members.emplace_back(it.key().toStdString(), fromVariant(it.value()));
        return Json(std::move(members));
    }
    default:
        break;
    }
    // A typed value handed to QML: its properties.
    if (const QMetaObject* gadget = value.metaType().metaObject();
        gadget && value.metaType().flags().testFlag(QMetaType::IsGadget)) {
        Json::Object members;
        // Starts at the type's own first property, so those inherited from a base gadget are left
        // out.
        for (int i = gadget->propertyOffset(); i < gadget->propertyCount(); ++i) {
            const QMetaProperty property = gadget->property(i);
            members.emplace_back(property.name(),
                                 fromVariant(property.readOnGadget(value.constData())));
        }
        return Json(std::move(members));
    }
    // A list of typed values.
    if (QMetaType::canView(value.metaType(), QMetaType::fromType<QSequentialIterable>())) {
        Json::Array items;
        for (const QVariant& item : value.value<QSequentialIterable>())
            items.push_back(fromVariant(item));
        return Json(std::move(items));
    }
    // Types with a text form, such as QUrl, give that; those without one give an empty string.
    return value.toString();
}

} // namespace JsonValue
