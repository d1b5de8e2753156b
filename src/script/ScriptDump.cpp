// The bytecode trace: one readable line (or line fragment) per executed word.
#include "script/ScriptDump.h"

#include "script/ScriptLimits.h"

namespace {
// Everything the trace remembers between calls. The layout fields let one instruction affect how
// the next is printed, so words must be dumped in the order they run for parentheses and trait
// names to land correctly.
struct DumpState {
    bool on = true;
    bool wanted = true;
    uint16_t options = kDumpDefaultOptions;
    FILE* stream = nullptr;
    bool pendingParen = false;  // a call's first argument follows on the same line after "("
    int argumentCount = 0;      // arguments seen since the last call word
    int traitMode = 0;          // bit 1: the first argument is a trait; bit 2: the second
    QString (*traitName)(int) = nullptr;
};
DumpState& State()
{
    // Built on first use and never replaced; a reset assigns over it, so a reference taken earlier
    // stays valid.
    static DumpState state;
    return state;
}

uint16_t Read(ScriptWords words, uint32_t position)
{
    // Callers can read ahead without checking bounds. A length word read out of range comes back
    // as 65535, which is why the text readers clamp separately.
    return (position < words.size() && position < uint32_t(LARGEST_SCENE)) ? words[position] : 0xFFFF;
}

int32_t ReadInt32(ScriptWords words, uint32_t* position)
{
    // The low word comes first: 0x0001 followed by 0x0002 gives 0x00020001. Two separate
    // statements keep the order of the reads fixed.
    const uint32_t low = Read(words, (*position)++);
    const uint32_t high = Read(words, (*position)++);
    return int32_t(low | (high << 16));
}

QString Hex4(uint16_t value) { return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper(); }

// The keyword row that names a word, if any.
const ScriptInstruction* KeywordRow(uint16_t word)
{
    // A word that has an instruction row outside the keyword table also gives null, so it falls
    // through to the later branches of DumpScriptInstruction.
    const ScriptInstruction* row = ScriptInstructionFor(word);
    return (row != nullptr && row->inKeywordTable()) ? row : nullptr;
}

// Bytes packed two to a word, the first in the low byte.
QByteArray UnpackBytes(ScriptWords words, uint32_t start, int count)
{
    QByteArray bytes;
    bytes.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Three bytes at start take the low and high halves of the first word, then the low half
        // of the second.
        const uint16_t word = Read(words, start + uint32_t(i / 2));
        bytes.append(char((i & 1) ? (word >> 8) : (word & 0xFF)));
    }
    return bytes;
}
}  // namespace

void DumpInlineText(QString* text, ScriptWords words, uint32_t* position)
{
    // The length counts bytes, not words, so the smaller of length and available bytes is unpacked
    // and a padding byte is left out.
    const int length = Read(words, (*position)++);
    const uint32_t wordCount = PackedTextWords(uint32_t(length));
    // Never read past the buffer: a length that runs past it is cut at its end.
    const uint32_t available = *position < words.size() ? uint32_t(words.size()) - *position : 0;
    // If a text needs 5 words and 3 remain, 6 bytes are unpacked. The position still moves by all
    // 5, and later reads there give 0xFFFF.
    const int bytes = int(std::min(wordCount, available)) * 2;
    *text = QString::fromUtf8(UnpackBytes(words, *position, std::min(length, bytes)));
    *position += wordCount;
}

void DumpPointerText(QString* text, ScriptWords words, uint32_t* position)
{
    // The operand is an index from the start of the words to a length word with its bytes behind
    // it. Only the operand itself advances the position, whether or not the text can be shown.
    const uint32_t reference = Read(words, (*position)++);
    const uint32_t length = Read(words, reference);
    const uint32_t end = reference + 1 + PackedTextWords(length);
    // All three limits are tested before any byte is unpacked. The sums are done in 32 bits, so
    // two 16-bit values cannot wrap around.
    if (reference >= uint32_t(LARGEST_SCENE) || reference + length > uint32_t(kDumpPointerLimit) || end > words.size()) {
        *text = QStringLiteral("Pointer out of Bounds!");
        return;
    }
    *text = QString::fromUtf8(UnpackBytes(words, reference + 1, int(std::min<uint32_t>(length, kDumpTextLimit))));
}

void DumpOperands(QString* text, ScriptWords words, uint32_t* position, const char* format, bool advice)
{
    // Verbosity decides only what is printed. Each operand's words are consumed either way,
    // otherwise the letters after it would read the wrong words.
    const bool verbose = (State().options & kDumpVerbose) != 0;
    for (const char* letter = format; *letter; ++letter) {
        switch (*letter) {
        case 'A': {
            const uint16_t word = Read(words, (*position)++);
            if (verbose) *text += QChar(word) + QLatin1Char(' ');
            break;
        }
        // Takes three words: a 32-bit integer part, then a fraction word. With a zero fraction the
        // integer is printed alone, without a decimal point.
        case 'D': {
            const int32_t integer = ReadInt32(words, position);
            const uint16_t fraction = Read(words, (*position)++);
            if (fraction == 0) *text += QString::number(integer);
            else *text += QStringLiteral("%1.%2").arg(integer).arg((uint32_t(fraction) * 100000u) >> 16, 5, 10, QLatin1Char('0'));
            break;
        }
        case 'L': {
            const int32_t value = ReadInt32(words, position);
            if (verbose) *text += QStringLiteral("%1 ").arg(uint32_t(value), 8, 16, QLatin1Char('0')).toUpper();
            break;
        }
        case 'N': *text += Hex4(Read(words, (*position)++)) + QLatin1Char(' '); break;
        case 'O': {
            const uint16_t word = Read(words, (*position)++);
            if (verbose) *text += Hex4(word) + QLatin1Char(' ');
            break;
        }
        // Two flag words, shown by whether they are nonzero: 1 then 0 prints "P_".
        case 'P': {
            const uint16_t first = Read(words, (*position)++);
            const uint16_t second = Read(words, (*position)++);
            if (verbose) {
                *text += QLatin1Char(first ? 'P' : '_');
                *text += QLatin1Char(second ? 'C' : '_');
            }
            break;
        }
        case 'R': {
            const int32_t value = ReadInt32(words, position);
            if (verbose) *text += QStringLiteral("%1 ").arg(value, 6);
            break;
        }
        case 'S': {
            // Only a peek: the same word is either a variable or a text pointer, and
            // DumpPointerText must still find it at this position.
            const uint16_t word = Read(words, *position);
            if (IsVariableWord(word)) {
                ++*position;
                *text += QStringLiteral("Variable %1 (Hrwm)").arg(Hex4(word & 0x0FFF));
                break;
            }
            QString quoted;
            DumpPointerText(&quoted, words, position);
            // Advice text starting with an ASCII character is shortened to that character; other
            // advice text is kept whole.
            if (advice && !quoted.isEmpty() && quoted.at(0).unicode() < 0x80) quoted = quoted.left(1);
            *text += QLatin1Char('"') + quoted + QStringLiteral("\" ");
            break;
        }
        case 'T': {
            QString name;
            DumpInlineText(&name, words, position);
            *text += name + QLatin1Char(' ');
            break;
        }
        // An unknown letter prints nothing and consumes no words.
        default: break;
        }
    }
}

int DumpScriptInstruction(ScriptWords words, uint32_t position)
{
    // Builds the line in three parts, the layout prefix, the opening and the instruction's text,
    // and writes them at once at the end. A disabled trace returns 0 before reading anything.
    DumpState& s = State();
    if (!ScriptDumpEnabled()) return 0;
    uint32_t pos = position;
    const uint16_t word = Read(words, pos++);
    const bool verbose = (s.options & kDumpVerbose) != 0;
    // Skipped words return before the layout state is touched, so a parenthesis still owed after a
    // call carries over to the next word.
    if (word == kVersusWord || (word == kClearCondWord && !verbose)) return 1;

    // Where the instruction starts.
    QString start;
    // In these modes every instruction gets its own line, so the only opening needed is the owed
    // parenthesis. Being tested first, this branch also keeps the advice words from getting their
    // special openings.
    if (s.options & (kDumpWordLines | kDumpPositionLines)) {
        if (s.pendingParen && word != kOpenParenWord) start += QLatin1Char('(');
        s.pendingParen = false;
    } else if (word == kAdviceWord) {
        start = QStringLiteral("\n. ");
    } else if (word == kBeginAdviceWord) {
        std::fputs("\nAdvice", s.stream);
        return 1;
    } else if (s.pendingParen) {
        // The parenthesis is supplied here unless the word is itself kOpenParenWord.
        if (word != kOpenParenWord) start = QStringLiteral("(");
        s.pendingParen = false;
    } else {
        start = QStringLiteral("\n: ");
    }

    QString text;
    QString name;
    const ScriptInstruction* row = KeywordRow(word);
    // The instructions that carry names inline rather than operands by a format.
    const bool special = word == 0x0205 || word == 0x0206 || word == 0x0A03 || word == 0x0A08 || word == 0x0612
        || word == kSendMissionWord || word == kTriggerWithWord || word == kDoFunctionWord;
    // The branches that use row->keyword here do so without a null test, so their words must keep
    // a row in the keyword table.
    if (word == 0x0205 || word == 0x0206) {
        DumpInlineText(&name, words, &pos);
        text = QLatin1String(row->keyword) + QLatin1Char(' ') + name + QLatin1Char(' ');
    } else if (word == 0x0A03 || word == 0x0A08 || word == 0x0612) {
        DumpInlineText(&name, words, &pos);
        text = QLatin1String(row->keyword) + QLatin1Char(' ') + name;
    } else if (word == kSendMissionWord) {
        // Steps over one operand word that is not part of the name; the name's length word follows
        // it.
        ++pos;
        DumpInlineText(&name, words, &pos);
        text = QLatin1String(row->keyword) + QLatin1Char(' ') + name;
    } else if (word == kTriggerWithWord) {
        DumpInlineText(&name, words, &pos);
        text = QStringLiteral("TriggerWith* ") + name + QLatin1Char(' ');
        // Two more inline texts follow the first, so this instruction carries three.
        for (int i = 0; i < 2; ++i) {
            DumpInlineText(&name, words, &pos);
            text += name + QLatin1Char(' ');
        }
    } else if (word == kDoFunctionWord) {
        ++pos;
        DumpInlineText(&name, words, &pos);
        text = QLatin1String(row->keyword) + QLatin1Char('(') + name;
    } else if (row != nullptr) {
        text = QLatin1String(row->keyword);
        if (word != kAdviceWord && word != kStringWord) text += QLatin1Char(' ');
        DumpOperands(&text, words, &pos, row->format, word == kAdviceWord);
    } else if (IsVariableWord(word)) {
        if (word == kNamedVariableWord) DumpInlineText(&text, words, &pos);
        else if (IsLocalVariableWord(word)) text = QChar(u'a' + (word - kFirstLocalWord));
        // An attribute right after a variable is folded into the same output, and its words count
        // towards the returned length.
        if (Read(words, pos) == kAttributeWord) {
            ++pos;
            DumpInlineText(&name, words, &pos);
            text += QLatin1Char('.') + name;
        }
        // Variables count as arguments too. In HasTrait with a variable and then a literal, the
        // literal is argument 2 and is shown as a trait.
        ++s.argumentCount;
    } else if (word == kAttributeWord) {
        DumpInlineText(&name, words, &pos);
        text = QLatin1Char('.') + name;
    } else if (word >= kFirstCallWord && word <= kLastCallWord) {
        DumpInlineText(&text, words, &pos);
        // kFirstCallWord leaves no parenthesis owed; the other call words do, and the next word
        // prints it.
        if (word != kFirstCallWord) s.pendingParen = true;
        s.argumentCount = 0;
        // The value is a mask: 2 marks the second argument, 1 the first, and 3 both.
        s.traitMode = text == QLatin1String("HasTrait")                  ? 2
                      : text == QLatin1String("AvailableTrait")          ? 1
                      : text == QLatin1String("AvailablePeopleMatching") ? 3
                                                                         : 0;
    } else if (word == kTestSkillWord || word == kTestOppositionWord) {
        DumpInlineText(&name, words, &pos);
        text = (word == kTestSkillWord ? QStringLiteral("test ") : QStringLiteral("vs ")) + name;
    } else if (IsLiteralWord(word)) {
        // The count is raised before the test, so the first literal after a call is argument 1.
        // Without a naming function the trait's number follows the quote mark.
        const int value = LiteralValue(word);
        const int argument = ++s.argumentCount;
        const bool trait = ((s.traitMode & 1) && argument == 1) || ((s.traitMode & 2) && argument == 2);
        if (trait) text = QLatin1Char('\'') + (s.traitName ? s.traitName(value) : QString::number(value));
        else text = QStringLiteral("# %1").arg(value);
    } else {
        // Only the word itself is consumed, so the trace can go on with the next one.
        text = QStringLiteral("UNKNOWN %1").arg(word, 0, 16);
    }
    // Verbose traces pad them into the column where the other instructions' operands stand.
    if (special && verbose) text.prepend(QString(kVerboseSpecialPadding, QLatin1Char(' ')));

    if (s.options & kDumpWordLines) {
        // An instruction of two words at 0x12 prints "0012 : ", its own word and one operand, then
        // five blanks, the width of four digits and a space.
        QString line = QStringLiteral("\n%1 : %2 ").arg(Hex4(uint16_t(position)), Hex4(word));
        // A column of two operand words, padded when the instruction has fewer.
        for (uint32_t i = 1; i <= 2; ++i)
            line += (position + i < pos) ? Hex4(Read(words, position + i)) + QLatin1Char(' ') : QStringLiteral("     ");
        start = line + start;
    } else if (s.options & kDumpPositionLines) {
        // At least three digits, so 0x1A prints as "01A"; larger positions widen to four.
        start = QStringLiteral("\n%1 ").arg(position & 0xFFFF, 3, 16, QLatin1Char('0')).toUpper() + start;
    }
    std::fputs((start + text).toUtf8().constData(), s.stream);
    // Includes the full stated length of an inline text, even when the buffer ended before it.
    return int(pos - position);
}

void DumpScriptInstructionAt(ScriptWords words, uint32_t position) { DumpScriptInstruction(words, position); }

void EnableScriptDump(FILE* stream)
{
    // Leaves the wanted setting alone, so a program that turned the trace off stays without one.
    State().stream = stream;
    State().on = true;
}

FILE* ScriptDumpStream() { return State().stream; }
void SetScriptDumpFlags(bool on) { State().on = on; }
// All three conditions must hold; a stream alone does not start the trace.
bool ScriptDumpEnabled() { return State().wanted && State().on && State().stream != nullptr; }
void SetScriptDumpWanted(bool wanted) { State().wanted = wanted; }
void SetScriptDumpOptions(uint16_t options) { State().options = options; }
uint16_t ScriptDumpOptions() { return State().options; }
void SetScriptDumpTraitNames(QString (*traitName)(int)) { State().traitName = traitName; }

void ResetScriptDump()
{
    // The naming function is carried across the reset, while the wanted setting returns to true
    // with the rest.
    QString (*traitName)(int) = State().traitName;
    State() = DumpState();
    State().traitName = traitName;
}
