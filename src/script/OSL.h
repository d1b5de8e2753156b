// The scene language's interpreter. This header declares the whole class; its topic files are
// OSL.cpp (the variable store: globals shared with nested interpreters, one-letter locals,
// standard variables, reset lists, watched variables, the skill names and the save record),
// OSLAttributes.cpp (a variable's attributes, "var.attr") and the interpreter's own files.
#pragma once

#include "OSLValue.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class KeyValueCoding;
class SaveFile;

class OSL {
public:
    // What a watched variable's change needs of the scene engine: whether a scene of that
    // name exists (the scene catalogue) and running it at once as a nested scene of `osl`.
    struct ChangeSceneHooks {
        std::function<bool(const QString& scene)> sceneExists;
        std::function<void(OSL& osl, const QString& scene)> runScene;
    };

    // A fresh store: empty tables, the standard variables of the data file "OSL", the
    // register `value`.
    OSL();
    // A nested interpreter: shares the globals, the watch list and the change-scene hooks of
    // `variablesFrom`, copies its runningChangeScript flag, and has its own locals and register.
    explicit OSL(OSL* variablesFrom);
    OSL(const OSL&) = delete;
    OSL& operator=(const OSL&) = delete;
    ~OSL();

    // --- Variables ------------------------------------------------------------------------
    // The variable's value object, created (as 0) when missing; "true" and "false" answer 1
    // and 0 without storing. A one-character name is a local.
    OSLValuePtr objectForKeyedSubscript(const QString& name);
    // Replaces the entry. For a global: the immutability check, then the watch checks.
    void setObject(OSLValuePtr value, const QString& name);
    // Stores a new number, with the watch checks.
    void setInteger(int32_t n, const QString& name);
    // Without an attribute: copies the register into the variable's object (assignValue),
    // with the watch checks. With one: the attribute store (OSLAttributes.cpp).
    void setVariable(const QString& name, const QString& attribute = QString());
    bool variableExists(const QString& name) const;
    void removeVariable(const QString& name);
    QStringList allVariableNames() const;
    bool booleanVariable(const QString& name) const;
    int32_t integerVariable(const QString& name) const;
    KeyValueCoding* clanVariable(const QString& name);
    int32_t personVariable(const QString& name);
    int32_t nextTestBonus(const QString& name);
    void resetVariablesBeforeInteractivity();
    void resetVariablesAfterInteractivity();
    const QStringList& watchVariables() const;
    void setWatchVariables(const QStringList& names);
    void clearLocalVariables() { m_localVariables.clear(); }

    // The hooks are kept with the shared globals, so nested interpreters use them too.
    void setChangeSceneHooks(ChangeSceneHooks hooks);
    bool runningChangeScript() const { return m_runningChangeScript; }

    // True when `name` is a local's name (one character up to "z" once lower-cased).
    static bool isLocalName(const QString& name);
    // The reset lists of the data file "OSL", kept for the whole run once read.
    static QStringList resetBeforeInteractivityNames();
    static QStringList resetAfterInteractivityNames();

    // --- Skill names ----------------------------------------------------------------------
    struct SkillName {
        const char* name;
        int number;
    };
    static const SkillName* skillNameTable(int* count);
    // The first name with that number ("Poetry" for 25); an unknown number is an assertion.
    static QString nameOfSkill(int number);
    // The number of an exactly matching name, 0 when none.
    static int skillNumber(const QString& name);

    // --- The register ---------------------------------------------------------------------
    OSLValue& value() { return m_value; }
    const OSLValue& value() const { return m_value; }

    // --- Attributes (OSLAttributes.cpp) ----------------------------------------------------
    // Puts the variable's value, or its attribute, into the register.
    void loadVariable(const QString& name, const QString& attribute, bool log);
    void loadClan(const OSLValue& v, const QString& attribute);
    void loadPerson(const OSLValue& v, const QString& attribute);
    void loadFamily(const OSLValue& v, const QString& attribute);
    void loadList(const OSLValue& v, const QString& attribute);
    void loadFederation(const OSLValue& v, const QString& attribute);
    void setClan(const QString& name, const QString& attribute);
    void setPerson(const QString& name, const QString& attribute);
    // The register takes the clan's person with that index, or zero when the index is not
    // above 0 or the clan has no such person.
    void returnPerson(int32_t index, const KeyValueCoding* clan);
    // The register takes the federation (by its "index").
    void returnFederation(const KeyValueCoding* federation);

    // The gender and number context that reading leaves for the text placeholders.
    int lastGender() const { return m_lastGender; }
    void setLastGender(int gender) { m_lastGender = gender; }
    const QString& lastGenderFrom() const { return m_lastGenderFrom; }
    void setLastGenderFrom(const QString& from) { m_lastGenderFrom = from; }
    int32_t lastNumber() const { return m_lastNumber; }
    void setLastNumber(int32_t n) { m_lastNumber = n; }
    // While advice is prepared, placeholder values are not written to the script log.
    bool processingAdvice() const { return m_processingAdvice; }
    void setProcessingAdvice(bool on) { m_processingAdvice = on; }
    // While a trigger condition is checked.
    bool checkingCondition() const { return m_checkingCondition; }
    void setCheckingCondition(bool on) { m_checkingCondition = on; }

    // --- Saving ---------------------------------------------------------------------------
    void saveTo(SaveFile& file) const;
    void loadFrom(SaveFile& file);

private:
    struct Globals {
        QHash<QString, OSLValuePtr> variables;  // lower-case names
        QStringList watchVariables;             // lower-case names
        ChangeSceneHooks hooks;
    };

    void loadStandardVariables();
    void setVariableAttribute(const QString& name, const QString& attribute);
    void loadOther(const QString& name, const OSLValue& v, const QString& attribute);
    void willChange(const QString& name, const OSLValue& newValue);
    void didChange(const QString& name, const OSLValue& oldValue);
    void runChangeScene(const QString& scene);
    OSLValue currentValueOf(const QString& lowerName) const;

    std::shared_ptr<Globals> m_globals;
    QHash<QString, OSLValuePtr> m_localVariables;
    bool m_runningChangeScript = false;
    OSLValue m_value;

    int m_lastGender = 0;
    QString m_lastGenderFrom;
    int32_t m_lastNumber = 0;
    bool m_processingAdvice = false;
    bool m_checkingCondition = false;

    // === Interpreter ===========================================================================
    // Reserved for the bytecode interpreter, the expression evaluator, built-in dispatch and
    // placeholders: their methods and members are added below this line, nowhere else.
};
