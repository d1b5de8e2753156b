// What a rule table is built into from a data file's converted table, kept for the process as
// the Lua loader keeps the table itself: while CVLua::loadFromURL hands out the very table the
// result was built from, the file has not changed and the result would come out the same, so
// a load copies it instead of building it again. A changed file (or one after it that reads its
// globals) gives a new table and the result is built afresh; a build that fails is never kept.
#pragma once

#include "utilities/CVLua.h"

#include <QVariant>
#include <optional>

template <class Built>
class KeptBuild {
public:
    // The result built from `table`, or nullptr when it was built from another table (or none).
    const Built* find(const QVariant& table) const
    {
        return m_built && CVLua::isSameTable(m_table, table) ? &*m_built : nullptr;
    }

    // Keeps `built` as made from `table`. The table is held, so that its data cannot be freed
    // and a later table made at the same place taken for it.
    void keep(const QVariant& table, Built built)
    {
        m_table = table;
        m_built = std::move(built);
    }

    void forget()
    {
        m_table.clear();
        m_built.reset();
    }

private:
    QVariant m_table;
    std::optional<Built> m_built;
};
