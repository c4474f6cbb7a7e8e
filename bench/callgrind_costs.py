#!/usr/bin/env python3
"""Reads callgrind output files (instructions only) and prints where the
instructions went, for scripts/bench.sh. The runs dump their counts at the end
of each present, so that each file holds one frame (the first: the start-up up
to the first presented frame).

  callgrind_costs.py frames DUMP...   the mean frame of these dumps, by part
  callgrind_costs.py load DUMP        the start-up, by stage

The program's own code is told apart by source file, so the programs must carry
debug information. GL's entry points are libglvnd's dispatch stubs, which have
no object or name: a call from the program into code of no object is a GL call.
"""
import os
import re
import sys
from collections import defaultdict

# Shared objects by what they are; anything else in a library is "other".
DRIVER = re.compile(r"lib(GLESv2|GLdispatch|EGL|glapi|gallium|LLVM|drm|xshmfence|zstd|elf|z)\b|_dri\.so")
RUNTIME = re.compile(r"lib(c|stdc\+\+|m|gcc_s|pthread)\.so|ld-linux")


def read(path):
    """Self cost per function, and per call edge (caller, callee): [calls, inclusive]."""
    names = {"ob": {}, "fl": {}, "fn": {}}
    kinds = {"ob": "ob", "cob": "ob", "fl": "fl", "fi": "fl", "fe": "fl", "cfi": "fl",
             "cfl": "fl", "fn": "fn", "cfn": "fn"}
    self_cost = defaultdict(int)
    edges = defaultdict(lambda: [0, 0])
    ob = fl = fn = cob = cfl = cfn = None
    pending_calls = None
    with open(path) as lines:
        for line in lines:
            if not line or line[0] in "#\n":
                continue
            if line[0].isalpha():
                key, _, value = line.rstrip("\n").partition("=")
                if key == "calls":
                    pending_calls = int(value.split()[0])
                    continue
                if key not in kinds:
                    continue
                table = names[kinds[key]]
                match = re.match(r"\((\d+)\)(?: (.*))?$", value)
                if match:
                    if match.group(2) is not None:
                        table[match.group(1)] = match.group(2)
                    value = table[match.group(1)]
                if key == "ob":
                    ob = value
                elif key == "fl":
                    fl = value
                elif key == "fn":
                    fn, cob, cfl = (ob, fl, value), None, None
                elif key == "cob":
                    cob = value
                elif key in ("cfi", "cfl"):
                    cfl = value
                elif key == "cfn":
                    cfn = (cob or ob, cfl or fl, value)
                continue
            fields = line.split()
            if len(fields) < 2 or fn is None:
                continue
            cost = int(fields[1])
            if pending_calls is not None:
                edge = edges[(fn, cfn)]
                edge[0] += pending_calls
                edge[1] += cost
                pending_calls, cob, cfl = None, None, None
            else:
                self_cost[fn] += cost
    return self_cost, edges


def object_of(function):
    return os.path.basename(function[0] or "???")


def in_program(function):
    return object_of(function).startswith("quillon")


def is_gl_entry(function):
    return object_of(function) == "???"


def group_of(function):
    if in_program(function):
        for folder, group in (("/Platform/", "Platform/ (the layer)"), ("/Graphics/", "game drawing code"),
                              ("/Engine/", "game, other"), ("/Game/", "game, other"),
                              ("/UserSettings/", "game, other"),
                              ("/bench/", "reference's own code")):
            if folder in (function[1] or ""):
                return group
        return "program, no source"
    base = object_of(function)
    if base == "???" or DRIVER.search(base):
        return "GL driver (llvmpipe, its compiled shaders)"
    for name, group in (("libSDL2", "SDL"), ("liblua", "Lua")):
        if name in base:
            return group
    if RUNTIME.search(base):
        return "C and C++ runtime"
    return "other libraries"


def read_many(paths):
    self_cost, edges = defaultdict(int), defaultdict(lambda: [0, 0])
    for path in paths:
        one_self, one_edges = read(path)
        for function, cost in one_self.items():
            self_cost[function] += cost
        for edge, (calls, cost) in one_edges.items():
            edges[edge][0] += calls
            edges[edge][1] += cost
    return self_cost, edges


def inclusive(run, member, elsewhere=lambda edge: False):
    """Instructions of the functions for which member(function) holds, with their
    calls out of the group, except the calls counted elsewhere."""
    self_cost, edges = run
    total = sum(cost for function, cost in self_cost.items() if member(function))
    total += sum(cost for edge, (_, cost) in edges.items()
                 if member(edge[0]) and not member(edge[1]) and not elsewhere(edge))
    return total


def gl_calls(run):
    return sum(calls for (caller, callee), (calls, _) in run[1].items()
               if in_program(caller) and is_gl_entry(callee))


def named(*prefixes):
    return lambda function: function[2].startswith(prefixes)


def frames(paths):
    totals = [sum(read(path)[0].values()) for path in paths]
    run = read_many(paths)
    mean = lambda value: value / len(paths)
    print(f"  instructions/frame: {mean(sum(totals)):,.0f} (frames: {len(paths)},"
          f" least {min(totals):,}, most {max(totals):,})")
    for label, member in (("UpdateWorld, inclusive", named("UpdateWorld(")),
                          ("Graphics::Render, inclusive", named("Graphics::Render()"))):
        value = inclusive(run, member)
        if value:
            print(f"  {label}: {mean(value):,.0f}")
    groups = defaultdict(int)
    for function, cost in run[0].items():
        groups[group_of(function)] += cost
    for group, cost in sorted(groups.items(), key=lambda item: -item[1]):
        print(f"  self, {group}: {mean(cost):,.0f}")
    print(f"  GL calls/frame: {mean(gl_calls(run)):.1f}")


# What a program function does with GL, by its source file (the layer) or its
# name (the reference program).
GL_WORK = (
    ("GL uploads", r"/(TextureFile|Resources)\.cpp$", r"Scene::(UploadTexture|LoadMesh|LoadSprite)"),
    ("shader creation", r"/(Shaders|ConstantTable)\.cpp$",
     r"(CompileStage|LoadProgram|RegisterLocation|BindSampler)\("),
    ("first draws and present", r"/(DeviceDraw|DeviceState|GlStateCache)\.cpp$|/Device\.cpp$",
     r"Scene::(Draw|SetFrameUniforms|UseProgram|BindTexture|BindVertexArray)|Present|Frames"),
)
FILE_READING = ("fopen", "fread", "fclose", "open", "read", "close", "__open", "__read",
                "fstat", "stat", "__fxstat", "_IO_", "std::basic_ifstream", "std::basic_filebuf",
                "std::istream::read")


def gl_work_of(function):
    for label, file_pattern, name_pattern in GL_WORK:
        if re.search(file_pattern, function[1] or "") or (
                "/bench/" in (function[1] or "") and re.search(name_pattern, function[2])):
            return label
    return "GL, other (context, back buffer)"


def load(path):
    run = read(path)
    total = sum(run[0].values())
    stages = [
        ("Lua", lambda f: "liblua" in object_of(f)),
        ("file reading (user space)", lambda f: bool(RUNTIME.search(object_of(f)))
         and f[2].startswith(FILE_READING)),
        ("texture decoding", lambda f: bool(re.search(r"/(TextureDecoder|StbImage)\.cpp$", f[1] or ""))
         or "Scene::UploadTexture" in f[2]),
        ("other threads (llvmpipe's rasterizers, sound)", named("start_thread")),
    ]
    print(f"  total to the first presented frame: {total:,}")
    gl_edge = lambda edge: in_program(edge[0]) and is_gl_entry(edge[1])
    rest = total
    for label, member in stages:
        others = [other for _, other in stages if other is not member]
        value = inclusive(run, member, lambda e: gl_edge(e) or any(o(e[1]) for o in others))
        rest -= value
        print(f"  {label}: {value:,}")
    gl = defaultdict(int)
    for edge, (_, cost) in run[1].items():
        if gl_edge(edge):
            gl[gl_work_of(edge[0])] += cost
    for label in [work[0] for work in GL_WORK] + ["GL, other (context, back buffer)"]:
        rest -= gl[label]
        print(f"  {label}: {gl[label]:,}")
    print(f"  the rest (process start, SDL, EGL, the program's own work): {rest:,}")


if __name__ == "__main__":
    if len(sys.argv) >= 3 and sys.argv[1] == "frames":
        frames(sys.argv[2:])
    elif len(sys.argv) == 3 and sys.argv[1] == "load":
        load(sys.argv[2])
    else:
        sys.exit(__doc__)
