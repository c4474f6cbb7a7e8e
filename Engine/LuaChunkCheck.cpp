// The check of precompiled chunks: a reader for the chunk format of this Lua
// build, and for every function the rules its virtual machine relies on.
//
// The rules come from what Lua 5.2's interpreter does with each instruction:
// it indexes registers, constants, upvalues and nested functions without a
// bounds check, follows jumps anywhere, reads the instruction after some
// instructions as their argument, takes the stack top left by an instruction
// with open results, and treats the table register of SETLIST as a table.
#include "Engine/LuaSandbox.h"

#include <lua.hpp>

#include <bitset>
#include <climits>
#include <cstdint>
#include <cstring>
#include <deque>

namespace Engine {
namespace {

// Instruction layout: opcode in 6 bits, then A (8), C (9), B (9); Bx is B:C,
// Ax is B:C:A, sBx is Bx minus half its range.
uint32_t OpcodeOf(uint32_t i) { return i & 0x3F; }
int ArgA(uint32_t i) { return static_cast<int>((i >> 6) & 0xFF); }
int ArgC(uint32_t i) { return static_cast<int>((i >> 14) & 0x1FF); }
int ArgB(uint32_t i) { return static_cast<int>((i >> 23) & 0x1FF); }
int ArgBx(uint32_t i) { return static_cast<int>(i >> 14); }
int ArgAx(uint32_t i) { return static_cast<int>(i >> 6); }
int ArgSBx(uint32_t i) { return ArgBx(i) - 0x1FFFF; }
// An RK operand with this bit names a constant, otherwise a register.
const int constantBit = 0x100;

enum Opcode : uint32_t {
  Move,
  LoadK,
  LoadKX,
  LoadBool,
  LoadNil,
  GetUpval,
  GetTabUp,
  GetTable,
  SetTabUp,
  SetUpval,
  SetTable,
  NewTable,
  Self,
  Add,
  Sub,
  Mul,
  Div,
  Mod,
  Pow,
  Unm,
  Not,
  Len,
  Concat,
  Jmp,
  Eq,
  Lt,
  Le,
  Test,
  TestSet,
  Call,
  TailCall,
  Return,
  ForLoop,
  ForPrep,
  TForCall,
  TForLoop,
  SetList,
  Closure,
  VarArg,
  ExtraArg,
  OpcodeCount
};

// Limits of the 5.2 virtual machine: a closure counts its upvalues in a byte,
// and the compiler nests functions at most this deep (the loader recurses once
// per level, so a deeper chunk could exhaust the C stack).
const size_t maxUpvalues = 255;
const int maxNesting = 200;
// SETLIST computes (C - 1) * 50 + count in an int.
const int fieldsPerFlush = 50;
// NEWTABLE's sizes are "floating point bytes", (8 + low 3 bits) << (high bits - 1);
// above this one the size overflows the int Lua decodes it into.
const int maxTableSizeByte = (28 << 3) | 7;
const int maxSetListBatch = (INT_MAX - 1000000) / fieldsPerFlush;

// The fewest bytes a function takes in a chunk: its counts, lines and flags.
const size_t minFunctionBytes = 9 * sizeof(int) + 3 + sizeof(size_t);

const int constantNil = 0, constantBoolean = 1, constantNumber = 3, constantString = 4;

struct Function {
  int numParams = 0;
  bool isVararg = false;
  int maxStack = 0;
  std::vector<uint32_t> code;
  size_t constantCount = 0;
  std::vector<Function> children;
  struct Upvalue {
    bool inStack;
    int index;
  };
  std::vector<Upvalue> upvalues;
  ChunkSource source;
  int lineDefined = 0;
};

// Sequential reader of the chunk's bytes; any read past the end marks it truncated.
class Reader {
 public:
  Reader(const unsigned char* bytes, size_t size) : at_(bytes), end_(bytes + size) {}

  bool Bytes(void* out, size_t count) {
    if (static_cast<size_t>(end_ - at_) < count) return Fail("truncated");
    if (count == 0) return true;
    std::memcpy(out, at_, count);
    at_ += count;
    return true;
  }
  bool Byte(int& value) {
    unsigned char byte = 0;
    if (!Bytes(&byte, 1)) return false;
    value = byte;
    return true;
  }
  // A count or a line: Lua refuses negative ones.
  bool Count(int& value) {
    if (!Bytes(&value, sizeof value)) return false;
    return value >= 0 || Fail("negative count");
  }
  // A count of items of `itemSize` bytes each that must still be in the chunk.
  bool ItemCount(size_t& count, size_t itemSize) {
    int value = 0;
    if (!Count(value)) return false;
    count = static_cast<size_t>(value);
    if (count > Remaining() / itemSize) return Fail("truncated");
    return true;
  }
  bool String(ChunkSource& text) {
    size_t size = 0;
    if (!Bytes(&size, sizeof size)) return false;
    text.present = size != 0;
    if (size == 0) return true;
    if (size > Remaining()) return Fail("truncated");
    // Lua stores the terminating zero in the chunk and drops it on loading.
    text.name.assign(reinterpret_cast<const char*>(at_), size - 1);
    at_ += size;
    return true;
  }
  size_t Remaining() const { return static_cast<size_t>(end_ - at_); }
  bool Fail(const std::string& why) {
    if (problem_.empty()) problem_ = why;
    return false;
  }
  const std::string& Problem() const { return problem_; }

 private:
  const unsigned char* at_;
  const unsigned char* end_;
  std::string problem_;
};

bool ReadHeader(Reader& reader) {
  // What luac of this very build writes: signature, version 5.2, official
  // format, byte order, sizes of int, size_t, instruction and number, floating
  // numbers, and the tail that catches text-mode conversions.
  const uint16_t one = 1;
  unsigned char expected[] = {0x1B,
                              'L',
                              'u',
                              'a',
                              0x52,
                              0,
                              *reinterpret_cast<const unsigned char*>(&one),
                              sizeof(int),
                              sizeof(size_t),
                              4,
                              sizeof(lua_Number),
                              static_cast<unsigned char>(static_cast<lua_Number>(0.5) == 0),
                              0x19,
                              0x93,
                              '\r',
                              '\n',
                              0x1A,
                              '\n'};
  unsigned char header[sizeof expected];
  if (!reader.Bytes(header, sizeof header)) return false;
  if (std::memcmp(header, expected, sizeof expected) != 0)
    return reader.Fail("its header does not match this Lua");
  return true;
}

bool ReadFunction(Reader& reader, Function& function, int depth);

bool ReadConstants(Reader& reader, Function& function, int depth) {
  if (!reader.ItemCount(function.constantCount, 1)) return false;
  for (size_t i = 0; i < function.constantCount; ++i) {
    int type = 0;
    if (!reader.Byte(type)) return false;
    unsigned char skipped[sizeof(lua_Number)];
    ChunkSource text;
    switch (type) {
      case constantNil:
        break;
      case constantBoolean:
        if (!reader.Bytes(skipped, 1)) return false;
        break;
      case constantNumber:
        if (!reader.Bytes(skipped, sizeof(lua_Number))) return false;
        break;
      case constantString:
        // An empty entry would load as a null string that Lua later dereferences.
        if (!reader.String(text)) return false;
        if (!text.present) return reader.Fail("a string constant is missing");
        break;
      default:
        return reader.Fail("a constant has an unknown type");
    }
  }
  size_t childCount = 0;
  if (!reader.ItemCount(childCount, minFunctionBytes)) return false;
  if (childCount > 0 && depth >= maxNesting) return reader.Fail("functions are nested too deeply");
  function.children.resize(childCount);
  for (Function& child : function.children)
    if (!ReadFunction(reader, child, depth + 1)) return false;
  return true;
}

bool ReadDebugInformation(Reader& reader, Function& function) {
  if (!reader.String(function.source)) return false;
  size_t lineCount = 0;
  if (!reader.ItemCount(lineCount, sizeof(int))) return false;
  // Lua reads the line of an instruction without checking the table's size.
  if (lineCount != 0 && lineCount != function.code.size())
    return reader.Fail("its line table does not match its code");
  std::vector<unsigned char> lines(lineCount * sizeof(int));
  if (!reader.Bytes(lines.data(), lines.size())) return false;

  size_t localCount = 0;
  if (!reader.ItemCount(localCount, sizeof(size_t) + 2 * sizeof(int))) return false;
  for (size_t i = 0; i < localCount; ++i) {
    ChunkSource name;
    int startPc = 0, endPc = 0;
    if (!reader.String(name) || !reader.Count(startPc) || !reader.Count(endPc)) return false;
    // Error messages read a local's name without checking it.
    if (!name.present) return reader.Fail("a local variable has no name");
  }
  size_t upvalueNameCount = 0;
  if (!reader.ItemCount(upvalueNameCount, sizeof(size_t))) return false;
  // Lua stores these names into the function's upvalue list without a check.
  if (upvalueNameCount > function.upvalues.size())
    return reader.Fail("it names more upvalues than it has");
  for (size_t i = 0; i < upvalueNameCount; ++i) {
    ChunkSource name;
    if (!reader.String(name)) return false;
  }
  return true;
}

bool ReadFunction(Reader& reader, Function& function, int depth) {
  int lastLine = 0, numParams = 0, isVararg = 0, maxStack = 0;
  if (!reader.Count(function.lineDefined) || !reader.Count(lastLine) || !reader.Byte(numParams) ||
      !reader.Byte(isVararg) || !reader.Byte(maxStack))
    return false;
  function.numParams = numParams;
  function.isVararg = isVararg != 0;
  function.maxStack = maxStack;

  size_t codeSize = 0;
  if (!reader.ItemCount(codeSize, sizeof(uint32_t))) return false;
  function.code.resize(codeSize);
  if (!reader.Bytes(function.code.data(), codeSize * sizeof(uint32_t))) return false;
  if (!ReadConstants(reader, function, depth)) return false;

  size_t upvalueCount = 0;
  if (!reader.ItemCount(upvalueCount, 2)) return false;
  if (upvalueCount > maxUpvalues) return reader.Fail("a function has too many upvalues");
  function.upvalues.resize(upvalueCount);
  for (Function::Upvalue& upvalue : function.upvalues) {
    int inStack = 0;
    if (!reader.Byte(inStack) || !reader.Byte(upvalue.index)) return false;
    upvalue.inStack = inStack != 0;
  }
  return ReadDebugInformation(reader, function);
}

// The rules for one function's code. `problem` names the first broken rule.
class CodeCheck {
 public:
  explicit CodeCheck(const Function& function)
      : f_(function), n_(static_cast<int>(function.code.size())) {}

  bool Run(std::string& problem) {
    if (n_ == 0) return Fail("it has no code", problem);
    if (f_.numParams > f_.maxStack) return Fail("its parameters exceed its registers", problem);
    for (const Function& child : f_.children)
      for (const Function::Upvalue& upvalue : child.upvalues)
        if (upvalue.inStack ? upvalue.index >= f_.maxStack
                            : upvalue.index >= static_cast<int>(f_.upvalues.size()))
          return Fail("a nested function captures a variable its parent does not have", problem);
        else if (upvalue.inStack)
          captured_.set(upvalue.index);

    successors_.assign(n_, {});
    reachedBySkip_.assign(n_, false);
    argumentSlot_.assign(n_, false);
    for (pc_ = 0; pc_ < n_; ++pc_) {
      if (argumentSlot_[pc_]) continue;
      if (!CheckInstruction()) return Fail(why_, problem);
    }
    for (int pc = 0; pc < n_; ++pc)
      for (int next : successors_[pc])
        if (argumentSlot_[next]) return Fail("it jumps onto an instruction's argument", problem);
    if (!CheckOpenResults() || !CheckTableRegisters()) return Fail(why_, problem);
    return true;
  }

 private:
  static bool Fail(const char* why, std::string& problem) {
    problem = why;
    return false;
  }
  bool Broken(const char* why) {
    why_ = why;
    return false;
  }
  uint32_t At(int pc) const { return f_.code[pc]; }
  bool IsRegister(int r) const { return r >= 0 && r < f_.maxStack; }
  // Registers first .. first + count - 1 lie in the frame (count may be 0).
  bool AreRegisters(int first, int count) const {
    return first >= 0 && count >= 0 && first + count <= f_.maxStack;
  }
  bool IsRK(int operand) const {
    return (operand & constantBit) ? static_cast<size_t>(operand & ~constantBit) < f_.constantCount
                                   : IsRegister(operand);
  }
  bool IsUpvalue(int index) const { return index < static_cast<int>(f_.upvalues.size()); }

  bool Flow(int next) {
    if (next < 0 || next >= n_) return Broken("its control runs out of its code");
    successors_[pc_].push_back(next);
    if (next != pc_ + 1) reachedBySkip_[next] = true;
    return true;
  }
  bool Jump(uint32_t i) { return Flow(pc_ + 1 + ArgSBx(i)); }
  // The instruction after this one is read as its argument, never executed.
  bool Argument(Opcode expected) {
    if (pc_ + 1 >= n_ || OpcodeOf(At(pc_ + 1)) != expected)
      return Broken("an instruction lacks the instruction that completes it");
    argumentSlot_[pc_ + 1] = true;
    return true;
  }

  bool CheckInstruction() {
    const uint32_t i = At(pc_);
    if (OpcodeOf(i) == ExtraArg) return Broken("an argument instruction stands alone");
    if (OpcodeOf(i) >= OpcodeCount) return Broken("an instruction is unknown");
    if (OpcodeOf(i) == VarArg && !f_.isVararg)
      return Broken("a function without '...' reads '...'");
    if (OpcodeOf(i) == TailCall && ArgC(i) != 0)
      return Broken("a tail call does not return all its results");
    if (!AddSuccessors(i)) return false;
    return OperandsFit(i) || Broken("an operand lies outside its function");
  }

  // Every register, constant, upvalue and nested function the instruction
  // names lies within this function.
  bool OperandsFit(uint32_t i) const {
    const int a = ArgA(i), b = ArgB(i), c = ArgC(i);
    switch (OpcodeOf(i)) {
      case Move:
      case Unm:
      case Not:
      case Len:
        return IsRegister(a) && IsRegister(b);
      case LoadK:
        return IsRegister(a) && static_cast<size_t>(ArgBx(i)) < f_.constantCount;
      case LoadKX:
        return IsRegister(a) && pc_ + 1 < n_ &&
               static_cast<size_t>(ArgAx(At(pc_ + 1))) < f_.constantCount;
      case NewTable:
        return IsRegister(a) && b <= maxTableSizeByte && c <= maxTableSizeByte;
      case LoadBool:
      case Test:
        return IsRegister(a);
      case LoadNil:
        return AreRegisters(a, b + 1);
      case GetUpval:
      case SetUpval:
        return IsRegister(a) && IsUpvalue(b);
      case GetTabUp:
        return IsRegister(a) && IsUpvalue(b) && IsRK(c);
      case GetTable:
        return IsRegister(a) && IsRegister(b) && IsRK(c);
      case SetTabUp:
        return IsUpvalue(a) && IsRK(b) && IsRK(c);
      case SetTable:
      case Add:
      case Sub:
      case Mul:
      case Div:
      case Mod:
      case Pow:
        return IsRegister(a) && IsRK(b) && IsRK(c);
      case Self:
        return AreRegisters(a, 2) && IsRegister(b) && IsRK(c);
      case Concat:
        return IsRegister(a) && b < c && IsRegister(c);
      case Jmp:
        return a <= f_.maxStack;  // A > 0 closes upvalues from register A - 1 up
      case Eq:
      case Lt:
      case Le:
        return IsRK(b) && IsRK(c);
      case TestSet:
        return IsRegister(a) && IsRegister(b);
      case Call:
        return IsRegister(a) && (b == 0 || AreRegisters(a, b)) &&
               (c == 0 || AreRegisters(a, c - 1));
      case TailCall:
        return IsRegister(a) && (b == 0 || AreRegisters(a, b));
      case Return:
        return IsRegister(a) && (b == 0 || AreRegisters(a, b - 1));
      case ForLoop:
      case ForPrep:
        return AreRegisters(a, 4);
      case TForCall:
        // The generator is called with two arguments above its three registers.
        return AreRegisters(a, 6) && AreRegisters(a, 3 + c);
      case TForLoop:
        return AreRegisters(a, 2);
      case SetList:
        return IsRegister(a) && (b == 0 || AreRegisters(a, b + 1)) &&
               (c != 0 ||
                (pc_ + 1 < n_ && ArgAx(At(pc_ + 1)) >= 1 && ArgAx(At(pc_ + 1)) <= maxSetListBatch));
      case Closure:
        return IsRegister(a) && static_cast<size_t>(ArgBx(i)) < f_.children.size();
      case VarArg:
        return IsRegister(a) && (b == 0 || AreRegisters(a, b - 1));
      default:
        return false;
    }
  }

  // Where control may go after the instruction, all within the code.
  bool AddSuccessors(uint32_t i) {
    switch (OpcodeOf(i)) {
      case Return:
        return true;
      case Jmp:
      case ForPrep:
        return Jump(i);
      case ForLoop:
      case TForLoop:
        return Jump(i) && Flow(pc_ + 1);
      case LoadBool:
        return Flow(pc_ + (ArgC(i) ? 2 : 1));
      case LoadKX:
        return Argument(ExtraArg) && Flow(pc_ + 2);
      case SetList:
        return ArgC(i) != 0 ? Flow(pc_ + 1) : Argument(ExtraArg) && Flow(pc_ + 2);
      case Eq:
      case Lt:
      case Le:
      case Test:
      case TestSet:
        // Followed by the jump they take or skip.
        if (pc_ + 1 >= n_ || OpcodeOf(At(pc_ + 1)) != Jmp)
          return Broken("a test is not followed by a jump");
        return Flow(pc_ + 1) && Flow(pc_ + 2);
      case TForCall:
        // Runs its loop instruction next, whatever that is.
        if (pc_ + 1 >= n_ || OpcodeOf(At(pc_ + 1)) != TForLoop)
          return Broken("a generic for call is not followed by its loop");
        return Flow(pc_ + 1);
      default:
        return Flow(pc_ + 1);
    }
  }

  // An instruction with open results (a call with C = 0, VARARG with B = 0,
  // a tail call) leaves the stack top after its last result; only the
  // instruction right after it may use that top (B = 0), and only for values
  // from its own registers upwards. Elsewhere the top is not where the
  // instruction would read to, and the collector does not see registers above it.
  bool CheckOpenResults() {
    for (int pc = 0; pc < n_; ++pc) {
      if (argumentSlot_[pc]) continue;
      const uint32_t i = At(pc);
      const bool opensResults = (OpcodeOf(i) == Call && ArgC(i) == 0) ||
                                (OpcodeOf(i) == VarArg && ArgB(i) == 0) || OpcodeOf(i) == TailCall;
      const int firstValue = UsesOpenTop(i);
      if (firstValue >= 0) {
        const bool afterProducer = pc > 0 && !argumentSlot_[pc - 1] && !reachedBySkip_[pc] &&
                                   OpensResultsAt(pc - 1) >= firstValue;
        if (!afterProducer)
          return Broken("an instruction takes open results that nothing left for it");
      }
      if (opensResults && (pc + 1 >= n_ || UsesOpenTop(At(pc + 1)) < 0))
        return Broken("open results are not taken by the next instruction");
    }
    return true;
  }
  // The first register whose results an open producer leaves, or -1.
  int OpensResultsAt(int pc) const {
    const uint32_t i = At(pc);
    if ((OpcodeOf(i) == Call && ArgC(i) == 0) || (OpcodeOf(i) == VarArg && ArgB(i) == 0) ||
        OpcodeOf(i) == TailCall)
      return ArgA(i);
    return -1;
  }
  // The first register an instruction reads up to the open top from, or -1.
  static int UsesOpenTop(uint32_t i) {
    if (ArgB(i) != 0) return -1;
    switch (OpcodeOf(i)) {
      case Call:
      case TailCall:
      case SetList:
        return ArgA(i) + 1;
      case Return:
        return ArgA(i);
      default:
        return -1;
    }
  }

  // SETLIST stores into its register A as a table without looking. Prove it is
  // one: a forward analysis of which registers surely hold a table made by
  // NEWTABLE, over every path. A register a nested function captured may be
  // changed by that function at any call, so it never counts.
  using Registers = std::bitset<256>;
  bool CheckTableRegisters() {
    std::vector<Registers> in(n_, Registers().set());
    std::vector<bool> queued(n_, false);
    std::deque<int> work{0};
    in[0].reset();
    queued[0] = true;
    while (!work.empty()) {
      const int pc = work.front();
      work.pop_front();
      queued[pc] = false;
      const Registers out = Transfer(At(pc), in[pc]) & ~captured_;
      for (int next : successors_[pc]) {
        const Registers merged = in[next] & out;
        if (merged == in[next]) continue;
        in[next] = merged;
        if (!queued[next]) work.push_back(next), queued[next] = true;
      }
    }
    for (int pc = 0; pc < n_; ++pc) {
      if (argumentSlot_[pc] || OpcodeOf(At(pc)) != SetList) continue;
      if (!in[pc].test(ArgA(At(pc))))
        return Broken("a list is stored into a register that may not hold a table");
    }
    return true;
  }
  static Registers From(int first) {
    Registers all;
    all.set();
    return first >= 256 ? Registers() : all << first;
  }
  static Registers Range(int first, int count) {
    Registers set;
    for (int r = first; r < first + count && r < 256; ++r) set.set(r);
    return set;
  }
  // What an instruction leaves of the known tables. Calls run their callee's
  // frame over the registers from the call up; the collector may clear every
  // register above the one NEWTABLE, CLOSURE and CONCAT write.
  static Registers Transfer(uint32_t i, Registers tables) {
    const int a = ArgA(i), b = ArgB(i);
    switch (OpcodeOf(i)) {
      case SetTabUp:
      case SetUpval:
      case SetTable:
      case Jmp:
      case Eq:
      case Lt:
      case Le:
      case Test:
      case Return:
      case SetList:
      case ExtraArg:
        return tables;
      case LoadNil:
        return tables & ~Range(a, b + 1);
      case NewTable:
        return (tables & ~From(a + 1)).set(a);
      case Self:
        return tables & ~Range(a, 2);
      case Concat:
        return tables & ~From(a < b ? a : b);
      case Call:
      case TailCall:
      case Closure:
        return tables & ~From(a);
      case ForLoop:
        return tables & ~Range(a, 4);
      case ForPrep:
        return tables & ~Range(a, 3);
      case TForCall:
        return tables & ~From(a + 3);
      case VarArg:
        return tables & ~(b == 0 ? From(a) : Range(a, b - 1));
      default:
        return tables & ~Range(a, 1);  // the instructions that write only R(A)
    }
  }

  const Function& f_;
  const int n_;
  int pc_ = 0;
  const char* why_ = nullptr;
  Registers captured_;
  std::vector<std::vector<int>> successors_;
  std::vector<bool> reachedBySkip_;
  std::vector<bool> argumentSlot_;
};

bool CheckFunction(const Function& function, std::string& problem,
                   std::vector<ChunkSource>* sources) {
  std::string why;
  if (!CodeCheck(function).Run(why)) {
    problem = why + (function.lineDefined == 0 ? std::string(" in the main chunk")
                                               : " in the function defined at line " +
                                                     std::to_string(function.lineDefined));
    return false;
  }
  if (sources) sources->push_back(function.source);
  for (const Function& child : function.children)
    if (!CheckFunction(child, problem, sources)) return false;
  return true;
}

}  // namespace

bool CheckPrecompiledChunk(const unsigned char* bytes, size_t size, std::string& problem,
                           std::vector<ChunkSource>* sources) {
  Reader reader(bytes, size);
  Function main;
  if (!ReadHeader(reader) || !ReadFunction(reader, main, 0)) {
    problem = reader.Problem();
    return false;
  }
  if (reader.Remaining() != 0) {
    problem = "bytes follow its end";
    return false;
  }
  if (sources) sources->clear();
  return CheckFunction(main, problem, sources);
}

}  // namespace Engine
