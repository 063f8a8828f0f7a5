// CFormulaEvaluator: the measure formulas users type for extra parameters and
// extra objects, such as "2,5*(3+1.2)" or "sin(30)*4". Windowless, so it also
// builds and is tested natively.
//
// Use: construct one evaluator per formula; Normalize a copy of the text; the
// formula is a syntax error unless Normalize answers -1 and GetDepth() is 0;
// then Evaluate, whose value counts only when GetError() is 0.
#pragma once

#include <cstdint>
#include <string>

constexpr int FORMULA_ERROR_SYNTAX = 1; // missing operand, leftover value, division by zero
constexpr int FORMULA_ERROR_DOMAIN = 2; // logarithm of a value <= 0, result not finite

class CFormulaEvaluator
{
public:
    CFormulaEvaluator();
    ~CFormulaEvaluator();

    // Checks the text and rewrites it in place into the compact form: "," as
    // ".", unary minus "N", functions "S" "C" "T" "L" "l", pi "P", and the
    // implied "*" around parentheses. Answers -1 when the text is valid, else
    // the index of the offending character in the text as rewritten so far.
    int Normalize(std::string& strFormula);

    // Evaluates a normalised text, which is consumed: it is empty afterwards.
    // Answers 0.0 with the error set when the formula cannot be evaluated.
    double Evaluate(std::string& strFormula);

    // 1 when the incoming code goes onto the operator stack over cTop ("#" for
    // an empty stack), 0 when cTop must be applied first.
    int CanPush(char cIncoming, char cTop) const;

    // Applies one operator code to the top of the value stack of nValueCount
    // values, which it may shrink. 1 done, 0 failed (error set).
    int ApplyOperator(char cOperator, double* pValues, int& nValueCount);

    int GetTokenCount() const { return m_nTokenCount; }
    int GetDepth() const { return m_nDepth; }
    int GetError() const { return m_nError; }

private:
    [[maybe_unused]] int32_t m_nSpare; // kept in the layout; nothing reads it
    int32_t m_nTokenCount;             // operators, parentheses and inserted "*" of the normalised text
    int32_t m_nDepth;                  // +1 per "(", -1 per ")"
    int32_t m_nError;                  // 0 or FORMULA_ERROR_*
};
