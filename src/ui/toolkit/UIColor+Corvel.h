// Colours of the theme file: hexadecimal strings ("RRGGBB" or "RRGGBBAA") and tables with
// "hex", with "red"/"green"/"blue" (and "alpha"), or with "white" (and "alpha").
// "No colour" is an invalid QColor.
#pragma once

#include <QColor>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace UIColorCorvel {

// A table goes to colorWithDictionary, a string to colorWithHexString; anything else (a missing
// key included) logs "unable to handle Lua color <value>" and gives no colour.
QColor colorFromLua(const QVariant& value);
// Tried in the order "hex", "red", "white"; with none of them the assertion "must have red or
// white" fails. Components above 1 are taken as 0 to 255.
QColor colorWithDictionary(const QVariantMap& table);
// 6 or 8 hexadecimal digits (asserted); unreadable digits log "No hex value in string".
QColor colorWithHexString(const QString& text);
// 0xRRGGBB (asserted to fit), opaque or at `alpha`.
QColor colorWithHex(quint32 value);
QColor colorWithHex(quint32 value, double alpha);

}  // namespace UIColorCorvel
