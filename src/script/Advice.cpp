// Advice remarks: made from the advice command's operands, their rules and trace form.
#include "script/Advice.h"

Advice::Advice(const AdviceWords& words)
    : priority(words.priority),
      value(words.value),
      type(words.type),
      what(words.what),
      suggestions(words.suggestions),
      condition(quint16(words.condition)),
      text(words.text)
{
}

qint32 Advice::specialPerson() const
{
    if (type >= '1' && type <= '9') return type - '0';
    if (type >= 'a' && type <= 'j') return type - 'a' + 10;
    return 0;
}

QString Advice::description() const
{
    return QStringLiteral("%1 %2 %3 %4").arg(QChar(char16_t(type))).arg(what).arg(text).arg(suggestions);
}
