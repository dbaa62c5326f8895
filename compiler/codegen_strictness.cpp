// Strictness inside a module: which arguments every call of a function
// evaluates, so that its callers evaluate them before the call instead of
// building closures.  Exported entries follow the `!` marks alone; this is
// used only for the frame entries inside the program.
#include <algorithm>

#include "compiler/codegen_internal.h"

namespace tirelc::codegen {

namespace {

// An operation of Int, Char or Bool from the library, by the instance its
// use resolves to: (==), (<), (+), … and Basics' comparisons over them; and
// StdInt's rem.
bool is_basic_operation(const Program &p, const Expr &e) {
  if (e.kind != ExprKind::Negate && e.ref != Ref::Global) return false;
  if (e.module == "StdInt" && e.name == "rem") return true;
  const std::vector<int> *slots = p.evidence().at(e);
  if (!slots || slots->size() != 1) return false;
  const Evidence &x = p.evidence((*slots)[0]);
  if (x.kind != Evidence::Kind::Instance) return false;
  if (e.kind == ExprKind::Negate || e.module == "Classes")
    return x.module == "StdInt" || x.module == "StdChar" || x.module == "StdBool";
  bool comparison = e.name == "/=" || e.name == ">" || e.name == "<=" || e.name == ">=";
  return e.module == "Basics" && comparison && (x.module == "StdInt" || x.module == "StdChar");
}

// The local variables that evaluating e to head normal form certainly evaluates.
std::vector<std::string> evaluated(const Program &p, const Expr &e) {
  switch (e.kind) {
    case ExprKind::Var:
      if (e.ref == Ref::Local) return {e.name};
      return {};
    case ExprKind::BinOp:
    case ExprKind::Negate: {
      if (!is_basic_operation(p, e)) return {};
      bool lazy_second = e.kind == ExprKind::BinOp && (e.name == "&&" || e.name == "||");
      std::vector<std::string> out = evaluated(p, *e.args[0]);
      if (!lazy_second && e.args.size() > 1) {
        std::vector<std::string> second = evaluated(p, *e.args[1]);
        out.insert(out.end(), second.begin(), second.end());
      }
      return out;
    }
    case ExprKind::If: {
      std::vector<std::string> out = evaluated(p, *e.args[0]);
      std::vector<std::string> a = evaluated(p, *e.args[1]), b = evaluated(p, *e.args[2]);
      for (const std::string &v : a)
        if (std::find(b.begin(), b.end(), v) != b.end()) out.push_back(v);
      return out;
    }
    case ExprKind::Case:
    case ExprKind::FieldSelect:
    case ExprKind::RecordUpdate:
      return evaluated(p, *e.args[0]);
    default:
      return {};
  }
}

}  // namespace

// Arguments `offset` … of a function of equations `decl`: its `!` marks
// (already in strict), the first pattern of the first equation that must
// be evaluated, and, when that equation's patterns are all variables, the
// variables its first guard (or its body) certainly evaluates.
void infer_strictness(const Program &p, const Decl &decl, size_t offset, std::vector<bool> &strict) {
  const Equation &first = decl.equations[0];
  bool all_variables = true;
  for (size_t i = 0; i < first.args.size(); ++i) {
    const Pattern &pat = *first.args[i];
    if ((pat.kind == PatKind::Var && !pat.strict) || pat.kind == PatKind::Wildcard) continue;
    all_variables = false;
    if (pat.kind != PatKind::As) strict[offset + i] = true;
    break;
  }
  if (!all_variables || !first.rhs.where.empty() || first.rhs.branches.empty()) return;
  const GuardedExpr &g = first.rhs.branches[0];
  std::vector<std::string> vars = evaluated(p, g.guard ? *g.guard : *g.body);
  for (size_t i = 0; i < first.args.size(); ++i) {
    const Pattern &pat = *first.args[i];
    if (pat.kind == PatKind::Var && std::find(vars.begin(), vars.end(), pat.name) != vars.end())
      strict[offset + i] = true;
  }
}

}  // namespace tirelc::codegen
