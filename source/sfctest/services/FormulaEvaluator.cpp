#include "FormulaEvaluator.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <system_error>
#include <vector>

namespace
{
const double kPi = 3.141592653589793;

// ASCII only: formulas may hold Windows-1250 bytes, which must not reach the
// locale-dependent <cctype> functions.
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

char ToUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsOperatorCode(char c)
{
    switch (c)
    {
    case '+':
    case '-':
    case '*':
    case '/':
    case '^':
    case '%':
    case '(':
    case ')':
    case 'N':
    case 'S':
    case 'C':
    case 'T':
    case 'L':
    case 'l':
        return true;
    default:
        return false;
    }
}

// Reads one number of digits and at most one "."; independent of the C locale,
// which a host may have switched to one with a decimal comma.
// Answers 0 on success or the FORMULA_ERROR_* code.
int ReadNumber(const char* pFirst, const char* pLast, double& dValue)
{
    const std::from_chars_result result = std::from_chars(pFirst, pLast, dValue);
    if (result.ec == std::errc() && result.ptr == pLast)
        return std::isfinite(dValue) ? 0 : FORMULA_ERROR_DOMAIN;
    if (result.ec != std::errc::result_out_of_range)
        return FORMULA_ERROR_SYNTAX;
    // Out of range: too many integer digits overflows; a long run of zeros
    // after the point is merely too small to tell from 0.
    for (const char* p = pFirst; p != pLast && *p != '.'; ++p)
    {
        if (*p != '0')
            return FORMULA_ERROR_DOMAIN;
    }
    dValue = 0.0;
    return 0;
}
} // namespace

CFormulaEvaluator::CFormulaEvaluator() : m_nSpare(0), m_nTokenCount(0), m_nDepth(0), m_nError(0)
{
}

CFormulaEvaluator::~CFormulaEvaluator()
{
}

int CFormulaEvaluator::Normalize(std::string& strFormula)
{
    // The rewritten text is built in a second string, so that long formulas
    // with many insertions stay linear; i of the rules is out.size().
    const std::string in(strFormula);
    const size_t n = in.size();
    std::string out;
    out.reserve(n + n / 2 + 1);
    size_t j = 0;

    auto charAt = [&](size_t k) { return k < n ? in[k] : '\0'; };
    // The text as rewritten so far, with c standing at the refused position.
    auto refuse = [&](char c) {
        const int nIndex = static_cast<int>(out.size());
        strFormula = out;
        strFormula += c;
        strFormula.append(in, j + 1, std::string::npos);
        return nIndex;
    };

    while (j < n)
    {
        char c = in[j];
        const bool bFirst = out.empty();
        const char p = bFirst ? '\0' : out.back();
        const char next = charAt(j + 1);

        if (IsDigit(c))
        {
            out += c;
            ++j;
            continue;
        }

        switch (c)
        {
        case ',':
            c = '.';
            [[fallthrough]];
        case '.':
            if (bFirst || j + 1 >= n || !(IsDigit(p) || IsDigit(next)))
                return refuse(c);
            out += c;
            ++j;
            break;

        case '-':
            if (bFirst || p == '(')
            {
                out += 'N';
                ++m_nTokenCount;
                ++j;
                break;
            }
            [[fallthrough]];
        case '+':
        case '*':
        case '/':
            if (!(IsDigit(p) || p == ')' || p == '%' || p == 'P'))
                return refuse(c);
            out += c;
            ++m_nTokenCount;
            ++j;
            break;

        case '%':
            if (bFirst)
                return refuse(c);
            if (!IsDigit(p) && IsDigit(next))
                return refuse(c);
            out += c;
            ++j;
            break;

        case '^':
            if (bFirst || j + 1 >= n)
                return refuse(c);
            if (!(IsDigit(p) || p == ')' || IsDigit(next) || next == '('))
                return refuse(c);
            out += c;
            ++m_nTokenCount;
            ++j;
            break;

        case '(':
            ++m_nDepth;
            if (!bFirst && IsDigit(p))
            {
                out += '*';
                ++m_nTokenCount;
            }
            out += c;
            ++m_nTokenCount;
            ++j;
            break;

        case ')': {
            --m_nDepth;
            const char nextUpper = ToUpper(next);
            const bool bInsert = j + 1 < n && (IsDigit(next) || nextUpper == 'S' || nextUpper == 'C' ||
                                               nextUpper == 'T' || nextUpper == 'P');
            const int nIndex = static_cast<int>(out.size());
            out += c;
            ++m_nTokenCount;
            if (bInsert)
            {
                out += '*';
                ++m_nTokenCount;
            }
            ++j;
            if (p == '(')
            {
                strFormula = out;
                strFormula.append(in, j, std::string::npos);
                return nIndex;
            }
            break;
        }

        case 'S':
        case 's':
        case 'C':
        case 'c':
        case 'T':
        case 't': {
            const char code = ToUpper(c);
            const char* rest = code == 'S' ? "IN" : (code == 'C' ? "OS" : "AN");
            if (n - j < 5 || ToUpper(in[j + 1]) != rest[0] || ToUpper(in[j + 2]) != rest[1] || in[j + 3] != '(')
                return refuse(c);
            out += code;
            j += 3; // the "(" is taken by its own rule next
            break;
        }

        case 'L':
        case 'l':
            if (j + 3 >= n)
                return refuse(c);
            if (ToUpper(in[j + 1]) == 'N' && in[j + 2] == '(')
            {
                out += 'L';
                j += 2;
            }
            else if (ToUpper(in[j + 1]) == 'O' && ToUpper(in[j + 2]) == 'G' && in[j + 3] == '(')
            {
                out += 'l';
                j += 3;
            }
            else
                return refuse(c);
            break;

        case 'P':
        case 'p':
            if (ToUpper(next) != 'I' || IsDigit(charAt(j + 2)))
                return refuse(c);
            out += 'P';
            j += 2;
            break;

        default:
            return refuse(c);
        }
    }

    strFormula.swap(out);
    return -1;
}

double CFormulaEvaluator::Evaluate(std::string& strFormula)
{
    m_nError = 0;
    std::string text;
    text.swap(strFormula); // consumed on every path

    // Each waiting operator keeps the number of values there were when it came:
    // its operands are the value just below that mark (a two-operand operator
    // and "%") and the one value its right side leaves above it (two-operand
    // and prefix operators). So an operator never takes an operand from outside
    // its parentheses ("(2)(3+)"), nor a value left over by a missing operator
    // ("(2)(3)-", "sin(7)(3)-1").
    // A "%" right after an operand takes that operand ("10%"); anywhere else
    // ("5-%(2)", "2*%sin(30)") it takes the value its right side leaves, as a
    // prefix operator does.
    struct Waiting
    {
        char cCode;
        size_t nMark;
        bool bPostfix;
    };
    std::vector<Waiting> operators;
    std::vector<size_t> bases; // the marks of the open "("
    std::vector<double> values;
    const size_t n = text.size();
    operators.reserve(n + 1);
    values.reserve(n / 2 + 1);

    auto fail = [this](int nError) {
        m_nError = nError;
        return 0.0;
    };
    auto apply = [&](const Waiting& op) {
        const size_t nBase = bases.empty() ? 0 : bases.back();
        const bool bPostfix = op.bPostfix;
        const bool bBinary =
            op.cCode == '+' || op.cCode == '-' || op.cCode == '*' || op.cCode == '/' || op.cCode == '^';
        const size_t nExpected = bPostfix ? op.nMark : op.nMark + 1;
        if (values.size() != nExpected || ((bBinary || bPostfix) && op.nMark < nBase + 1))
        {
            m_nError = FORMULA_ERROR_SYNTAX;
            return 0;
        }
        int nCount = static_cast<int>(values.size() - nBase);
        const int nResult = ApplyOperator(op.cCode, values.data() + nBase, nCount);
        values.resize(nBase + static_cast<size_t>(nCount));
        return nResult;
    };

    size_t k = 0;
    bool bAfterOperand = false; // the last thing read ends an operand
    while (k < n)
    {
        const char c = text[k];
        if (IsDigit(c) || c == '.')
        {
            // A second "." in one number is a typing error, not the end of it.
            size_t end = k;
            int nPoints = 0;
            for (; end < n && (IsDigit(text[end]) || text[end] == '.'); ++end)
            {
                if (text[end] == '.')
                    ++nPoints;
            }
            if (nPoints > 1)
                return fail(FORMULA_ERROR_SYNTAX);
            double dValue = 0.0;
            const int nError = ReadNumber(text.data() + k, text.data() + end, dValue);
            if (nError != 0)
                return fail(nError);
            values.push_back(dValue);
            k = end;
            bAfterOperand = true;
            continue;
        }
        if (c == 'P')
        {
            values.push_back(kPi);
            ++k;
            bAfterOperand = true;
            continue;
        }
        if (!IsOperatorCode(c))
            return fail(FORMULA_ERROR_SYNTAX);

        if (c == ')')
        {
            // A ")" without its "(" (")(" passes Normalize) finds the stack empty.
            for (;;)
            {
                if (operators.empty())
                    return fail(FORMULA_ERROR_SYNTAX);
                const Waiting top = operators.back();
                operators.pop_back();
                if (top.cCode == '(')
                {
                    bases.pop_back();
                    // a parenthesis holds one value, as a whole formula does
                    if (values.size() != top.nMark + 1)
                        return fail(FORMULA_ERROR_SYNTAX);
                    break;
                }
                if (!apply(top))
                    return 0.0;
            }
            bAfterOperand = true;
        }
        else
        {
            while (!operators.empty() && CanPush(c, operators.back().cCode) == 0)
            {
                const Waiting top = operators.back();
                operators.pop_back();
                if (!apply(top))
                    return 0.0;
            }
            const bool bPostfix = c == '%' && bAfterOperand;
            operators.push_back(Waiting{c, values.size(), bPostfix});
            if (c == '(')
                bases.push_back(values.size());
            bAfterOperand = bPostfix;
        }
        ++k;
    }

    while (!operators.empty())
    {
        const Waiting top = operators.back();
        operators.pop_back();
        if (top.cCode == '(')
            return fail(FORMULA_ERROR_SYNTAX);
        if (!apply(top))
            return 0.0;
    }

    // Values left below the answer ("2pi", "5%3", "(2)(3)") mean a missing
    // operator; answering the top one would be silently wrong.
    if (values.size() != 1)
        return fail(FORMULA_ERROR_SYNTAX);
    return values.back();
}

int CFormulaEvaluator::CanPush(char cIncoming, char cTop) const
{
    if (cTop == '#' || cTop == '(')
        return 1;
    switch (cIncoming)
    {
    case '%':
    case '(':
    case ')':
    case 'C':
    case 'L':
    case 'N':
    case 'S':
    case 'T':
    case 'l':
        return 1;
    case '*':
    case '/':
        return (cTop == '+' || cTop == '-') ? 1 : 0;
    case '^':
        return (cTop == '*' || cTop == '+' || cTop == '-' || cTop == '/') ? 1 : 0;
    default:
        return 0;
    }
}

int CFormulaEvaluator::ApplyOperator(char cOperator, double* pValues, int& nValueCount)
{
    const int nCount = pValues ? nValueCount : 0;
    double dResult = 0.0;

    switch (cOperator)
    {
    case '+':
    case '-':
    case '*':
    case '/':
    case '^': {
        if (nCount < 2)
        {
            m_nError = FORMULA_ERROR_SYNTAX;
            return 0;
        }
        const double a = pValues[nCount - 2];
        const double b = pValues[nCount - 1];
        switch (cOperator)
        {
        case '+':
            dResult = a + b;
            break;
        case '-':
            dResult = a - b;
            break;
        case '*':
            dResult = a * b;
            break;
        case '/':
            if (b == 0.0)
            {
                m_nError = FORMULA_ERROR_SYNTAX;
                return 0;
            }
            dResult = a / b;
            break;
        default:
            dResult = std::pow(a, b);
            break;
        }
        if (!std::isfinite(dResult))
        {
            m_nError = FORMULA_ERROR_DOMAIN;
            return 0;
        }
        pValues[nCount - 2] = dResult;
        nValueCount = nCount - 1;
        return 1;
    }

    case '%':
    case 'N':
    case 'S':
    case 'C':
    case 'T':
    case 'L':
    case 'l': {
        if (nCount < 1)
        {
            m_nError = FORMULA_ERROR_SYNTAX;
            return 0;
        }
        const double b = pValues[nCount - 1];
        const double dRadians = b * kPi / 180.0;
        switch (cOperator)
        {
        case '%':
            dResult = b / 100.0;
            break;
        case 'N':
            dResult = -b;
            break;
        case 'S':
            dResult = std::sin(dRadians);
            break;
        case 'C':
            dResult = std::cos(dRadians);
            break;
        case 'T':
            dResult = std::tan(dRadians);
            break;
        default:
            if (b <= 0.0)
            {
                m_nError = FORMULA_ERROR_DOMAIN;
                return 0;
            }
            dResult = cOperator == 'L' ? std::log(b) : std::log10(b);
            break;
        }
        if (!std::isfinite(dResult))
        {
            m_nError = FORMULA_ERROR_DOMAIN;
            return 0;
        }
        pValues[nCount - 1] = dResult;
        return 1;
    }

    default:
        return 1;
    }
}
