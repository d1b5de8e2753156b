// What the rules' tests share: a person of the player clan and the sample chapter's data files.
#pragma once

#include "model/Person.h"

#include <QString>
#include <memory>

// Kept in a namespace of their own: other tests have helpers of the same names.
namespace ruletest {

// A grown person of the player clan, at home, with the given number, name, gender and deity.
inline std::unique_ptr<Person> MakePerson(int index, const QString& name, int gender = 'F', int deity = 0)
{
    std::unique_ptr<Person> person = Person::initWithClan(1, name, gender, QStringLiteral("FaceA01"), 1, deity, index);
    person->setAge(30);
    return person;
}

// The sample chapter's data file of that name ("GD-<name>.lua").
inline QString SampleDataFile(const QString& name)
{
    return QStringLiteral(VARNHOL_CONTENT_DIR "/GD-%1.lua").arg(name);
}

}  // namespace ruletest

using ruletest::MakePerson;
using ruletest::SampleDataFile;
