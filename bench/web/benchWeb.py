#!/usr/bin/env python3
"""Main-thread milliseconds per frame of the triangle sketch and of 10 000 batched
triangles, in headless chromium (WebGL 2 on SwiftShader) against the desktop's
programmable back end (Mesa llvmpipe), both on the CPU; and the size of the triangle
sketch's .wasm and .js. A frame's time is its update and draw up to a one-pixel read-back,
which waits for the GL work; the median of the frames after a warm-up."""
import argparse
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tests" / "web"))
import browserTest  # noqa: E402

FRAMES = 300
CASES = (("the triangle sketch (100 triangles, one call each)", 0), ("10 000 batched triangles", 10000))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True, type=pathlib.Path)
    parser.add_argument("--build", required=True, type=pathlib.Path)
    parser.add_argument("--desktop-probe", required=True)
    args = parser.parse_args()
    chromium = browserTest.chromium_binary()
    if not shutil.which("emcmake") or not chromium:
        print("bench_web: skipped, emscripten or chromium is not installed")
        return 0
    env = dict(os.environ)
    env.setdefault("NODE_PATH", "/usr/share/nodejs")
    browserTest.build_web(args.source, args.build, env)
    subprocess.run(["cmake", "--build", str(args.build), "--target", "sketch", "-j", "4"], cwd=args.source, env=env,
                   check=True, stdout=subprocess.DEVNULL)

    work = pathlib.Path(tempfile.mkdtemp(prefix="benchWeb."))
    rows = []
    try:
        for label, triangles in CASES:
            out = work / f"desktop{triangles}"
            out.mkdir()
            subprocess.run([args.desktop_probe, "bench", str(out), str(triangles), str(FRAMES)], check=True,
                           timeout=600, stdout=subprocess.DEVNULL)
            desktop = float((out / "bench").read_text())
            reports = browserTest.Reports()
            server = browserTest.serve(args.build, reports)
            url = (f"http://127.0.0.1:{server.server_address[1]}/tests/web/web_probe.html"
                   f"?bench+-+{triangles}+{FRAMES}")
            browserTest.run_page(chromium, url, work / f"profile{triangles}", reports, timeout=600)
            server.shutdown()
            browser = float(reports.files["bench"].decode())
            rows.append((label, desktop, browser))
    finally:
        shutil.rmtree(work, ignore_errors=True)

    print(f"{'':52} {'desktop':>10} {'browser':>10} {'ratio':>7}")
    for label, desktop, browser in rows:
        print(f"{label:52} {desktop:8.2f} ms {browser:8.2f} ms {browser / desktop:6.2f}x")
    wasm = args.build / "src" / "sketch.wasm"
    js = args.build / "src" / "sketch.js"
    total = wasm.stat().st_size + js.stat().st_size
    print(f"triangle sketch at -O2: sketch.wasm {wasm.stat().st_size / 1024:.0f} KiB + sketch.js "
          f"{js.stat().st_size / 1024:.0f} KiB = {total / 1024:.0f} KiB (goal: under 1024 KiB)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
