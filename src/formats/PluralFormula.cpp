/*
 * Turns a gettext Plural-Forms header into a small postfix program and runs it to find the form a
 * number takes. Parse takes the form count and the expression out of the header, and
 * CFormulaParser writes steps straight into the formula's code vector, which FormOf interprets
 * with a value stack. CategoriesOfForms runs a formula over many numbers to match its forms with
 * plural categories; GettextPluralForms goes from a language to a header. The step codes are
 * shared by parser and interpreter, so a new operator has to be added to both.
 */
#include "PluralFormula.h"

#include "PluralRules.h"

#include <QRegularExpression>

#include <map>

namespace {

// Formulas are short: a longer or deeper one is refused before it can cost.
constexpr int kMaxLength = 2000;
constexpr int kMaxDepth = 100;

} // namespace

// Recursive descent over C's precedence levels, emitting postfix steps.
class CFormulaParser
{
public:
    CFormulaParser(const QByteArray& text, std::vector<CPluralFormula::SStep>& code) : text(text), code(code) {}

    bool Expression()
    {
        // Parentheses and both branches of a conditional come back here, so a chain such as "n==1
        // ? 0 : n==2 ? 1 : 2" goes a level deeper at each ":". Level 100 is accepted, 101 refused.
        // A failure leaves depth raised, which does no harm as parsing ends there.
        if (++depth > kMaxDepth)
            return Fail(QStringLiteral("формула вложена слишком глубоко"));
        const bool ok = Conditional();
        --depth;
        return ok;
    }
    // Expression stops at the first thing it cannot use: "n 1" parses as "n", and the "1" is
    // noticed only here.
    bool AtEnd()
    {
        Blank();
        return at == text.size();
    }
    // The first failure's message. It stays empty when the expression parsed but text was left
    // over, which is how Parse tells the two cases apart.
    QString error;

private:
    // Jumps are emitted with no target and filled in once the branch after them is written. "n ? 1
    // : 2" becomes 0:n 1:? 2:#1 3:":" 4:#2, where step 1 gets target 4 (the else branch, taken on
    // zero) and step 3 gets target 5 (past the end, so the else branch is skipped).
    bool Conditional()
    {
        if (!Binary(0))
            return false;
        if (!Take("?"))
            return true;
        const size_t unless = Emit('?');
        if (!Expression() || !Expect(":"))
            return false;
        const size_t skip = Emit(':');
        code[unless].value = code.size();
        if (!Expression())
            return false;
        code[skip].value = code.size();
        return true;
    }

    // Levels from loosest: || && (== !=) (< > <= >=) (+ -) (* / %).
    bool Binary(int level)
    {
        static const char* const kLevels[][4] = {
            {"||"}, {"&&"}, {"==", "!="}, {"<=", ">=", "<", ">"}, {"+", "-"}, {"*", "/", "%"}};
        if (level == 6)
            return Unary();
        if (!Binary(level + 1))
            return false;
        for (;;) {
            const char* found = nullptr;
            // Rows with fewer than four operators are filled up with null pointers, hence the test
            // of op.
            for (const char* op : kLevels[level])
                if (op && Take(op)) {
                    found = op;
                    break;
                }
            if (!found)
                return true;
            if (!Binary(level + 1))
                return false;
            // Emitting the operator before looking for the next one makes a level group from the
            // left: "n-3-2" gives n #3 - #2 -, that is (n-3)-2.
            code.push_back({Code(found), 0});
        }
    }

    static char Code(const char* op)
    {
        static const std::map<std::string, char> kCodes = {{"||", 'o'}, {"&&", 'a'}, {"==", '='}, {"!=", 'x'},
                                                          {"<=", 'l'}, {">=", 'g'}, {"<", '<'},  {">", '>'},
                                                          {"+", '+'},  {"-", '-'},  {"*", '*'},  {"/", '/'},
                                                          {"%", '%'}};
        // at() throws for an operator missing from the map, so whatever is added to kLevels needs
        // an entry here too, and a case in FormOf.
        return kCodes.at(op);
    }

    bool Unary()
    {
        if (Take("!")) {
            if (!Unary())
                return false;
            code.push_back({'!', 0});
            return true;
        }
        if (Take("(")) {
            return Expression() && Expect(")");
        }
        Blank();
        if (at < text.size() && text[at] == 'n') {
            ++at;
            code.push_back({'n', 0});
            return true;
        }
        unsigned long value = 0;
        const int start = at;
        // At most nine digits are read, so the value stays below 10^9 and fits even a 32-bit
        // unsigned long. A tenth digit is left unread and makes the formula fail as unexpected
        // text.
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 9)
            value = value * 10 + unsigned(text[at++] - '0');
        if (at == start)
            return Fail(QStringLiteral("ожидалось число, «n» или скобка"));
        code.push_back({'#', value});
        return true;
    }

    // Returns an index, not a pointer, because later steps may reallocate the vector before the
    // jump is filled in.
    size_t Emit(char op)
    {
        code.push_back({op, 0});
        return code.size() - 1;
    }
    void Blank()
    {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n'))
            ++at;
    }
    bool Take(const char* op)
    {
        Blank();
        const int length = int(qstrlen(op));
        if (text.mid(at, length) != op)
            return false;
        // "<" is not the start of "<=", nor "!" of "!=".
        if (length == 1 && at + 1 < text.size() && text[at + 1] == '=' && strchr("<>!=", op[0]))
            return false;
        if (length == 1 && (op[0] == '&' || op[0] == '|'))
            return false;
        at += length;
        return true;
    }
    bool Expect(const char* op) { return Take(op) || Fail(QStringLiteral("ожидалось «%1»").arg(QLatin1String(op))); }
    bool Fail(const QString& why)
    {
        // Keeps the earliest message. The position is 1-based and counts from just after
        // "plural=", not from the start of the header: for "n == " it is 6.
        if (error.isEmpty())
            error = QStringLiteral("%1 (позиция %2)").arg(why).arg(at + 1);
        return false;
    }

    const QByteArray& text;
    std::vector<CPluralFormula::SStep>& code;
    int at = 0;
    int depth = 0;
};

bool CPluralFormula::Parse(const QString& header, QString* reason)
{
    // The lazy capture leaves one closing semicolon out: "nplurals=2; plural=(n != 1);" gives 2
    // and "(n != 1)". The dot matches line breaks too, so a formula may span lines.
    static const QRegularExpression kHeader(
        QStringLiteral("^\\s*nplurals\\s*=\\s*(\\d{1,2})\\s*;\\s*plural\\s*=(.*?);?\\s*$"),
        QRegularExpression::DotMatchesEverythingOption);
    // A failed parse drops the steps already written and zeroes the count, so no half-built
    // formula remains and FormOf answers -1.
    auto fail = [&](const QString& why) {
        if (reason)
            *reason = QStringLiteral("заголовок Plural-Forms «%1» не читается: %2").arg(header.simplified(), why);
        code.clear();
        count = 0;
        return false;
    };
    if (header.size() > kMaxLength)
        return fail(QStringLiteral("он слишком длинный"));
    const QRegularExpressionMatch match = kHeader.match(header);
    if (!match.hasMatch())
        return fail(QStringLiteral("ожидалось «nplurals=N; plural=выражение;»"));
    count = match.captured(1).toInt();
    if (count < 1)
        return fail(QStringLiteral("число форм меньше одной"));
    code.clear();
    const QByteArray expression = match.captured(2).toLatin1();
    CFormulaParser parser(expression, code);
    if (!parser.Expression() || !parser.AtEnd())
        return fail(parser.error.isEmpty() ? QStringLiteral("лишнее после выражения") : parser.error);
    return true;
}

// Runs the steps for n and returns a form from 0 to count - 1, or -1 when there is none. With "(n
// != 1)", stored as n #1 x, n = 5 pushes 5 and 1, and x leaves 1: form 1. For n = 1 it leaves 0.
int CPluralFormula::FormOf(unsigned long n) const
{
    std::vector<unsigned long> stack;
    for (size_t i = 0; i < code.size(); ++i) {
        const SStep& step = code[i];
        if (step.op == 'n' || step.op == '#') {
            stack.push_back(step.op == 'n' ? n : step.value);
            continue;
        }
        if (step.op == ':') {
            // One less than the target, because the loop's ++i follows.
            i = step.value - 1;
            continue;
        }
        const unsigned long b = stack.back();
        stack.pop_back();
        if (step.op == '?') {
            if (!b)
                i = step.value - 1;
            continue;
        }
        if (step.op == '!') {
            stack.push_back(!b);
            continue;
        }
        // The left operand is overwritten in place with the result, so a binary step shrinks the
        // stack by one.
        unsigned long& a = stack.back();
        switch (step.op) {
        case 'o': a = a || b; break;
        case 'a': a = a && b; break;
        case '=': a = a == b; break;
        case 'x': a = a != b; break;
        case 'l': a = a <= b; break;
        case 'g': a = a >= b; break;
        case '<': a = a < b; break;
        case '>': a = a > b; break;
        case '+': a = a + b; break;
        case '-': a = a - b; break;
        case '*': a = a * b; break;
        case '/':
        case '%':
            if (!b)
                return -1;
            a = step.op == '/' ? a / b : a % b;
            break;
        }
    }
    // Arithmetic is unsigned: "n-2" at n = 1 wraps to a huge number, which this range check turns
    // into -1.
    return !stack.empty() && stack.back() < unsigned(count) ? int(stack.back()) : -1;
}

// Gives each form, by index, the category that most of its numbers from 0 to 10000 have in the
// language; numbers without a form are passed over. A form holding one number of One and 99 of
// Other becomes Other, as does a form that no number takes. Two forms may end up with the same
// category.
QVector<EPluralCategory> CategoriesOfForms(const CPluralFormula& formula, const QString& language)
{
    QVector<std::map<EPluralCategory, int>> seen(formula.Count());
    for (unsigned long n = 0; n <= 10000; ++n) {
        const int form = formula.FormOf(n);
        if (form >= 0)
            ++seen[form][PluralCategoryOf(language, double(n))];
    }
    QVector<EPluralCategory> categories;
    for (const auto& counts : seen) {
        auto best = counts.cbegin();
        // The strict comparison gives a tie to the category that comes first in the enum's order,
        // which is the map's order.
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (best == counts.cend() || it->second > best->second)
                best = it;
        categories.append(best == counts.cend() ? EPluralCategory::Other : best->first);
    }
    return categories;
}

namespace {

// gettext 0.21's msginit, and the gettext manual for Arabic and Thai.
const char* const kGettextFormulas[][2] = {
    {"ja", "nplurals=1; plural=0;"}, {"ko", "nplurals=1; plural=0;"}, {"vi", "nplurals=1; plural=0;"},
    {"th", "nplurals=1; plural=0;"},
    {"en", "nplurals=2; plural=(n != 1);"}, {"de", "nplurals=2; plural=(n != 1);"},
    {"nl", "nplurals=2; plural=(n != 1);"}, {"sv", "nplurals=2; plural=(n != 1);"},
    {"da", "nplurals=2; plural=(n != 1);"}, {"nb", "nplurals=2; plural=(n != 1);"},
    {"nn", "nplurals=2; plural=(n != 1);"}, {"no", "nplurals=2; plural=(n != 1);"},
    {"fi", "nplurals=2; plural=(n != 1);"}, {"et", "nplurals=2; plural=(n != 1);"},
    {"it", "nplurals=2; plural=(n != 1);"}, {"es", "nplurals=2; plural=(n != 1);"},
    {"pt", "nplurals=2; plural=(n != 1);"}, {"el", "nplurals=2; plural=(n != 1);"},
    {"he", "nplurals=2; plural=(n != 1);"}, {"hu", "nplurals=2; plural=(n != 1);"},
    {"bg", "nplurals=2; plural=(n != 1);"}, {"tr", "nplurals=2; plural=(n != 1);"},
    {"pt_BR", "nplurals=2; plural=(n > 1);"}, {"fr", "nplurals=2; plural=(n > 1);"},
    {"ru", "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);"},
    {"uk", "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);"},
    {"be", "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);"},
    {"sr", "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);"},
    {"hr", "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);"},
    {"pl", "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);"},
    {"cs", "nplurals=3; plural=(n==1) ? 0 : (n>=2 && n<=4) ? 1 : 2;"},
    {"sk", "nplurals=3; plural=(n==1) ? 0 : (n>=2 && n<=4) ? 1 : 2;"},
    {"lt", "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && (n%100<10 || n%100>=20) ? 1 : 2);"},
    {"lv", "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n != 0 ? 1 : 2);"},
    {"ro", "nplurals=3; plural=n==1 ? 0 : (n==0 || (n%100 > 0 && n%100 < 20)) ? 1 : 2;"},
    {"sl", "nplurals=4; plural=(n%100==1 ? 0 : n%100==2 ? 1 : n%100==3 || n%100==4 ? 2 : 3);"},
    {"ga", "nplurals=3; plural=n==1 ? 0 : n==2 ? 1 : 2;"},
    {"ar", "nplurals=6; plural=n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : n%100>=11 ? 4 : 5;"},
};

} // namespace

QString GettextPluralForms(const QString& language)
{
    QString code = language;
    code.replace(QLatin1Char('-'), QLatin1Char('_'));
    // The full code goes first so that a regional row wins: "pt-BR" finds "pt_BR" (n > 1), while
    // "pt-PT" has no row and falls back to "pt" (n != 1).
    for (const QString& tried : {code, code.section(QLatin1Char('_'), 0, 0)})
        for (const auto& entry : kGettextFormulas)
            if (tried == QLatin1String(entry[0]))
                return QLatin1String(entry[1]);
    const QVector<EPluralCategory> categories = PluralCategoriesOf(language);
    if (categories == QVector<EPluralCategory>{EPluralCategory::Other})
        return QStringLiteral("nplurals=1; plural=0;");
    // Having just One and Other is not enough for "n != 1": a language may count 0 as One too, as
    // the French row's "n > 1" does.
    if (categories == QVector<EPluralCategory>{EPluralCategory::One, EPluralCategory::Other}
        && PluralCategoryOf(language, 1) == EPluralCategory::One
        && PluralCategoryIsOneNumber(language, EPluralCategory::One))
        return QStringLiteral("nplurals=2; plural=(n != 1);");
    // A null string means no formula is known; callers have to handle it.
    return QString();
}
