/*
 * Turns each flat infix expression, a list of operands with operators between them, into nested
 * BinOp nodes according to the operators' fixities. Resolver walks the whole module in place,
 * inner expressions first, and replaces each Infix node with the tree that resolve builds.
 * Operators that cannot be mixed are reported, and a tree is still built, so the walk goes on.
 */
#include "compiler/fixity.h"

namespace tirelc {

// An operator without an entry gets the default Fixity, so the lookup cannot fail.
Fixity FixityTable::of(const std::string &op) const {
  auto it = table_.find(op);
  return it == table_.end() ? Fixity{} : it->second;
}

namespace {

std::string describe_fixity(const std::string &op, Fixity f) {
  const char *assoc = f.assoc == Assoc::Left ? "infixl" : f.assoc == Assoc::Right ? "infixr" : "infix";
  return "`" + op + "` (" + assoc + " " + std::to_string(f.precedence) + ")";
}

class Resolver {
 public:
  Resolver(const FixityTable &fixities, Diagnostics &diags) : fixities_(fixities), diags_(diags) {}

  void decls(std::vector<DeclPtr> &ds) {
    for (DeclPtr &d : ds) decl(*d);
  }

  void decl(Decl &d) {
    for (Equation &eq : d.equations) rhs(eq.rhs);
    if (d.kind == DeclKind::PatternBinding) rhs(d.rhs);
    decls(d.members);
  }

  void rhs(Rhs &r) {
    for (GuardedExpr &g : r.branches) {
      if (g.guard) expr(g.guard);
      expr(g.body);
    }
    decls(r.where);
  }

  void expr(ExprPtr &e) {
    // Operands are resolved before the node itself, because resolve moves them out of it.
    for (ExprPtr &a : e->args) expr(a);
    decls(e->decls);
    for (Alt &a : e->alts) rhs(a.rhs);
    for (Qualifier &q : e->quals) {
      if (q.expr) expr(q.expr);
      decls(q.decls);
    }
    for (FieldBind &f : e->fields) expr(f.value);
    if (e->kind == ExprKind::Infix) e = resolve(*e);
  }

 private:
  // Operator precedence parsing: an operator on the stack is applied
  // before the next one when it binds tighter, or as tight and both
  // associate to the left.
  ExprPtr resolve(Expr &infix) {
    // Between steps there is one more operand than there are operators, and infix.args must
    // likewise be one longer than infix.ops.
    std::vector<ExprPtr> operands;
    std::vector<const OpRef *> ops;
    auto reduce = [&] {
      const OpRef *op = ops.back();
      ops.pop_back();
      auto node = std::make_unique<Expr>();
      node->kind = ExprKind::BinOp;
      node->loc = op->loc;
      node->name = op->name;
      // The right operand was pushed last, so it comes off first; swapping the two would turn a -
      // b into b - a.
      ExprPtr right = std::move(operands.back());
      operands.pop_back();
      node->args.push_back(std::move(operands.back()));
      node->args.push_back(std::move(right));
      operands.back() = std::move(node);
    };
    bool reported = false;  // one error per expression
    operands.push_back(std::move(infix.args[0]));
    for (size_t i = 0; i < infix.ops.size(); ++i) {
      const OpRef &op = infix.ops[i];
      Fixity f = fixities_.of(op.name);
      // With `*` binding tighter than `+`, a + b * c keeps `+` waiting and yields a + (b * c). For
      // a - b - c, both associating to the left, the first `-` is applied at once, giving (a - b)
      // - c.
      while (!ops.empty()) {
        Fixity top = fixities_.of(ops.back()->name);
        if (top.precedence > f.precedence ||
            (top.precedence == f.precedence && top.assoc == Assoc::Left && f.assoc == Assoc::Left)) {
          reduce();
          continue;
        }
        // Equal precedence gets past this only when both associate to the right; then the earlier
        // operator waits, and a : b : c becomes a : (b : c).
        if (top.precedence == f.precedence && !(top.assoc == Assoc::Right && f.assoc == Assoc::Right)) {
          if (!reported)
            diags_.error(op.loc, "cannot mix " + describe_fixity(ops.back()->name, top) + " and " +
                                     describe_fixity(op.name, f) + " without parentheses");
          reported = true;
          reduce();  // go on as if it associated to the left
          continue;
        }
        break;
      }
      ops.push_back(&op);
      operands.push_back(std::move(infix.args[i + 1]));
    }
    while (!ops.empty()) reduce();
    // Each reduce turns two operands into one, so exactly one is left. Without operators it is the
    // single operand itself.
    return std::move(operands[0]);
  }

  const FixityTable &fixities_;
  Diagnostics &diags_;
};

}  // namespace

void resolve_fixities(Module &m, const FixityTable &fixities, Diagnostics &diags) {
  Resolver(fixities, diags).decls(m.decls);
}

}  // namespace tirelc
