#!/usr/bin/env python3
"""The triangle sketch in headless chromium against the same sketch on the desktop.

Builds the browser side (emcmake, the web preset, into --build, kept between runs),
serves it, and loads the probe page twice: once for frames at a fixed seed and pointer,
compared with the desktop probe's frames; once for input sent as page events, which must
reach the sketch's callbacks. Exits 77 (skipped) when emscripten or chromium is missing.
"""
import argparse
import functools
import io
import http.server
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import zipfile
import zlib

SKIP = 77
SEED = 7
POINTER = (300, 200)
FRAMES = (1, 30, 90)
# What the two may differ by, measured on this sketch (see the README): the browser's
# WebGL and the desktop's GL rasterise the same triangles, but their 4-sample patterns
# differ, so pixels on triangle edges take other fractions of the colour. Inside the
# triangles both are the same blend of the same colours up to 8-bit rounding of each
# blended layer: at most 3 apart where 20 translucent layers meet. So every pixel more
# than 3 apart must lie on an edge (within EDGE_REACH pixels of it, its neighbourhood in
# the desktop's frame is not flat) or differ by no more than one sample of one layer
# (a sliver thinner than a pixel: a quarter of the layer's 20 of 255, plus rounding);
# such pixels may not cover more than MAX_EDGE_SHARE, and the mean stays small.
# Slivers of two layers crossing inside one pixel: measured 0 to 3 per frame.
CHANNEL_TOLERANCE = 3
ONE_SAMPLE = 6
MAX_OFF_EDGE = 40
EDGE_REACH = 2
MAX_EDGE_SHARE = 0.08
MEAN_TOLERANCE = 0.6
PAGE_TIMEOUT = 240
# A sketch paced by ofSetFrameRate, below any display's rate: the page must keep drawing,
# never faster than asked (a slow machine only draws slower), and skip the animation
# frames between its ticks rather than sleep through them.
PACED_RATE = 10
PACED_FRAMES = 30
PACED_OVERSHOOT = 1.15
POLYGON_WARNING = "glPolygonMode(): WebGL has no polygon modes"
# Examples compared as the triangle sketch is, each with the gallery's pointer, at frames 1
# and 30 of time stepped by 1/60 s. Masked: what the browser does not draw yet, with why.
EXAMPLE_FRAMES = (1, 30)
EXAMPLE_POINTERS = {"shapes": (630, 10), "transforms": (630, 10), "styles": (630, 10), "curves": (320, 420)}
# The star's hexagonal hole (radius 22 at 470, 110, plus its edge): the browser cuts no holes.
EXAMPLE_MASKS = {"curves": [(470 - 24, 110 - 24, 470 + 24, 110 + 24)]}
# The mean, measured per example where the triangle sketch's does not fit: opaque shapes on a
# dark background, so an edge pixel the two sample patterns cover differently is a whole colour
# apart (up to 224) instead of one translucent layer's 20 to 50. Measured 0.74 (shapes) and
# 0.62 (curves), every pixel beyond 3 on an edge; the edge rules above hold unchanged.
EXAMPLE_MEAN_TOLERANCE = {"shapes": 1.0, "curves": 0.8}


def say(*words):
    print("browserTest:", *words, flush=True)


def skip(reason):
    say("skipped:", reason, "(scripts/install-deps installs it)")
    sys.exit(SKIP)


def chromium_binary():
    for name in ("chromium", "chromium-browser"):
        if shutil.which(name):
            return shutil.which(name)
    return None


def build_web(source, build, env):
    launcher = source / "tests" / "web" / "keepWarnings.py"
    cache = build / "CMakeCache.txt"
    if not cache.exists() or str(launcher) not in cache.read_text(errors="replace"):
        subprocess.run(["emcmake", "cmake", "--preset", "web", "-B", str(build), "-DRUNTIME_WEB_PROBE=ON",
                        f"-DCMAKE_CXX_COMPILER_LAUNCHER={launcher}", f"-DCMAKE_C_COMPILER_LAUNCHER={launcher}"],
                       cwd=source, env=env, check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", str(build), "--target", "web_probe"]
                   + [f"web_example_{name}" for name in EXAMPLE_POINTERS] + ["-j", "4"], cwd=source, env=env,
                   check=True, stdout=subprocess.DEVNULL)
    return build / "tests" / "web"


def count_warnings(build):
    """The compiler warnings of every unit in the browser build (the runtime, the sketch and
    the probe), as kept beside their objects; shown, not yet an error (the desktop's are)."""
    units = {}
    for kept in build.rglob("*.o.warnings"):
        lines = kept.read_text(errors="replace").splitlines()
        count = sum(1 for line in lines if "warning:" in line)
        if count:
            units[kept.name[:-len(".o.warnings")]] = count
    return sum(units.values()), units


class Reports:
    """Files the page sends under /report/, kept by name."""

    def __init__(self):
        self.files = {}
        self.arrived = threading.Condition()

    def put(self, name, data):
        with self.arrived:
            self.files[name] = data
            self.arrived.notify_all()

    def wait_for(self, name, timeout):
        with self.arrived:
            self.arrived.wait_for(lambda: name in self.files, timeout)
            return name in self.files


def serve(folder, reports):
    class Handler(http.server.SimpleHTTPRequestHandler):
        extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}

        def do_PUT(self):
            length = int(self.headers.get("Content-Length", 0))
            data = self.rfile.read(length)
            if self.path.startswith("/report/"):
                reports.put(self.path[len("/report/"):], data)
            self.send_response(204)
            self.end_headers()

        def end_headers(self):
            self.send_header("Cache-Control", "no-store")
            super().end_headers()

        def log_message(self, *a):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=str(folder)))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def run_page(chromium, url, profile, reports, timeout=PAGE_TIMEOUT):
    """Loads the page until it reports done; returns chromium's console lines."""
    log = tempfile.TemporaryFile()
    browser = subprocess.Popen([chromium, "--headless=new", "--no-sandbox", "--use-gl=angle",
                                "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--enable-logging=stderr",
                                "--no-first-run", "--disable-background-timer-throttling",
                                "--window-size=1100,900", f"--user-data-dir={profile}", url],
                               stdout=log, stderr=log)
    try:
        done = reports.wait_for("done", timeout)
    finally:
        browser.terminate()
        try:
            browser.wait(10)
        except subprocess.TimeoutExpired:
            browser.kill()
            browser.wait()
    log.seek(0)
    console = [line for line in log.read().decode(errors="replace").splitlines() if "CONSOLE" in line]
    if not done:
        say(f"the page {url} did not finish within {timeout} s; its console:")
        print("\n".join(console[-40:]))
        sys.exit(1)
    return console


def frame_difference(a, b, width, height):
    """Largest channel difference, pixels beyond the tolerance (all, and those off edges),
    and the mean channel difference."""
    worst = 0
    beyond = 0
    off_edge = 0
    total = 0
    for i in range(0, len(a), 3):
        d = max(abs(a[i] - b[i]), abs(a[i + 1] - b[i + 1]), abs(a[i + 2] - b[i + 2]))
        if not d:
            continue
        total += abs(a[i] - b[i]) + abs(a[i + 1] - b[i + 1]) + abs(a[i + 2] - b[i + 2])
        worst = max(worst, d)
        if d <= CHANNEL_TOLERANCE:
            continue
        beyond += 1
        if d <= ONE_SAMPLE:
            continue
        x, y = (i // 3) % width, (i // 3) // width
        spread = 0
        for c in range(3):
            values = [a[((ny * width + nx) * 3) + c] for ny in range(max(0, y - EDGE_REACH), min(height, y + EDGE_REACH + 1))
                      for nx in range(max(0, x - EDGE_REACH), min(width, x + EDGE_REACH + 1))]
            spread = max(spread, max(values) - min(values))
        if spread <= CHANNEL_TOLERANCE:
            off_edge += 1
    return worst, beyond, off_edge, total / len(a)


def check_paced(chromium, base, profile, reports):
    """The paced page's rate, and that the polygon-mode warning comes with the first mesh
    drawn in GL's line mode, not with the outlines before it."""
    failures = []
    console = run_page(chromium, f"{base}?paced+-+{PACED_RATE}+{PACED_FRAMES}", profile, reports)
    frames, seconds, animation_frames = reports.files.get("paced", b"0 0 0").decode().split()
    frames, seconds, animation_frames = int(frames), float(seconds), int(animation_frames)
    rate = frames / seconds if seconds > 0 else float("inf")
    say(f"paced at {PACED_RATE} frames per second: {frames} frames in {seconds:.2f} s ({rate:.2f} per second), "
        f"over {animation_frames} animation frames of the page")
    if frames != PACED_FRAMES or rate > PACED_RATE * PACED_OVERSHOOT:
        failures.append(f"the paced page drew {frames} frames at {rate:.2f} per second, asked for {PACED_RATE}")
    if animation_frames <= frames:
        failures.append(f"the paced page took {animation_frames} animation frames for {frames} frames: "
                        "it waited inside them instead of skipping them")
    lines = [line for line in console if POLYGON_WARNING in line or "wireframe next" in line]
    order = ["mesh" if "wireframe next" in line else "warning" for line in lines]
    if order != ["mesh", "warning"]:
        failures.append(f"the polygon-mode warning came as {order}: it belongs once, after the outlines, "
                        "with the mesh drawn in line mode")
    return failures


def masked(data, width, height, rectangles):
    """The frame (rows from the top) with the rectangles (left, top, right, bottom) blacked out."""
    data = bytearray(data)
    for left, top, right, bottom in rectangles:
        for y in range(max(0, top), min(height, bottom)):
            data[(y * width + left) * 3:(y * width + right) * 3] = bytes(3 * (right - left))
    return bytes(data)


def compare_frames(desktop, sent, frames, label, work, masks=(), mean_tolerance=MEAN_TOLERANCE):
    """Each frame the desktop wrote against the page's, within the triangle sketch's tolerance."""
    failures = []
    for n in frames:
        names = [p.name for p in desktop.glob(f"frame_{n}_*.rgb")]
        if not names:
            failures.append(f"{label}: the desktop wrote no frame {n}")
            continue
        name = names[0]
        if name not in sent:
            failures.append(f"{label}: the page sent no {name} (sent: {sorted(sent)})")
            continue
        a = (desktop / name).read_bytes()
        b = sent[name]
        if len(a) != len(b):
            failures.append(f"{label} {name}: {len(b)} bytes from the page, {len(a)} from the desktop")
            continue
        width, height = (int(v) for v in name.split("_")[2].split(".")[0].split("x"))
        if masks:
            a, b = masked(a, width, height, masks), masked(b, width, height, masks)
        worst, beyond, off_edge, mean = frame_difference(a, b, width, height)
        share = beyond / (width * height)
        say(f"{label} {name}: largest channel difference {worst}; {beyond} pixels ({100 * share:.2f} %) more than "
            f"{CHANNEL_TOLERANCE} apart, {off_edge} of them off the edges by more than {ONE_SAMPLE}; mean difference {mean:.3f}")
        if off_edge > MAX_OFF_EDGE or share > MAX_EDGE_SHARE or mean > mean_tolerance:
            failures.append(f"{label} {name} differs from the desktop's beyond the tolerance")
            (work / f"web_{label}_{name}").write_bytes(b)
            (work / f"desktop_{label}_{name}").write_bytes(a)
    return failures


def png_size(data):
    """Width and height of a PNG whose pixels decode in full, else None."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    at, width, height, idat = 8, 0, 0, b""
    while at < len(data):
        length = int.from_bytes(data[at:at + 4], "big")
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        if zlib.crc32(data[at + 4:at + 8 + length]) != int.from_bytes(data[at + 8 + length:at + 12 + length], "big"):
            return None
        if kind == b"IHDR":
            width, height = int.from_bytes(body[0:4], "big"), int.from_bytes(body[4:8], "big")
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    return (width, height) if len(raw) == height * (1 + 3 * width) else None


def check_downloads(files):
    """The saved screen is offered as a PNG, the recorded sequence as a zip of PNGs."""
    failures = []
    shot = files.get("offered_shot.png")
    if shot is None or png_size(shot) != (1024, 768):
        failures.append("ofSaveScreen did not offer a 1024 x 768 PNG")
    archive = files.get("offered_sequence.zip")
    if archive is None:
        return failures + ["the recorded sequence was not offered as a zip"]
    with zipfile.ZipFile(io.BytesIO(archive)) as z:
        names = z.namelist()
        if names != ["frame_00000.png", "frame_00001.png"]:
            failures.append(f"the sequence's zip holds {names}")
        for name in names:
            if png_size(z.read(name)) != (1024, 768):
                failures.append(f"{name} in the zip is no 1024 x 768 PNG")
    say("offered downloads:", sorted(n for n in files if n.startswith("offered_")))
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True, type=pathlib.Path)
    parser.add_argument("--build", required=True, type=pathlib.Path)
    parser.add_argument("--desktop-probe", required=True)
    parser.add_argument("--example", action="append", default=[], help="NAME=desktop probe of that example")
    args = parser.parse_args()

    for tool in ("emcmake", "emcc"):
        if not shutil.which(tool):
            skip(f"emscripten's {tool} is not installed")
    chromium = chromium_binary()
    if not chromium:
        skip("chromium is not installed")

    env = dict(os.environ)
    # NOTE: Debian's emscripten finds Debian's acorn for its optimiser only through NODE_PATH.
    if pathlib.Path("/usr/share/nodejs").is_dir():
        env.setdefault("NODE_PATH", "/usr/share/nodejs")
    started = time.monotonic()
    pages = build_web(args.source, args.build, env)
    say(f"browser build ready in {time.monotonic() - started:.0f} s")
    warnings, units = count_warnings(args.build)
    say(f"browser build: {warnings} compiler warnings" + (f" ({', '.join(f'{n} {c}' for n, c in sorted(units.items()))})" if units else ""))

    work = pathlib.Path(tempfile.mkdtemp(prefix="browserTest."))
    failures = []
    try:
        desktop = work / "desktop"
        desktop.mkdir()
        command = [args.desktop_probe, "frames", str(desktop), str(SEED), str(POINTER[0]), str(POINTER[1])]
        command += [str(n) for n in FRAMES]
        if not os.environ.get("DISPLAY"):
            command = [str(args.source / "scripts" / "with-xvfb")] + command
        subprocess.run(command, check=True, timeout=300, stdout=subprocess.DEVNULL)

        reports = Reports()
        server = serve(args.build, reports)
        base = f"http://127.0.0.1:{server.server_address[1]}/tests/web/web_probe.html"
        query = "+".join(["frames", "-", str(SEED), str(POINTER[0]), str(POINTER[1])] + [str(n) for n in FRAMES])
        console = run_page(chromium, f"{base}?{query}", work / "profile-frames", reports)
        say("page log:", *[line.split('"')[1] for line in console if "webProbe" in line and '"' in line])
        # The sketch logs nothing but the probe's notes: no warning of the runtime's own nor of
        # Emscripten's libraries. (Lines at the page's line 0 are chromium's, on WebGL.)
        foreign = [line for line in console if "web_probe.html" in line and not line.endswith("(0)")
                   and "webProbe:" not in line]
        if foreign:
            failures.append(f"the triangle sketch's page logged {foreign}")

        failures += compare_frames(desktop, reports.files, FRAMES, "triangles", work)

        reports = Reports()
        server.shutdown()
        server = serve(args.build, reports)
        base = f"http://127.0.0.1:{server.server_address[1]}/tests/web/web_probe.html"
        failures += check_paced(chromium, base, work / "profile-paced", reports)

        for name, probe in (entry.split("=", 1) for entry in args.example):
            x, y = EXAMPLE_POINTERS[name]
            folder = work / f"desktop_{name}"
            folder.mkdir()
            command = [probe, str(folder), str(x), str(y)] + [str(n) for n in EXAMPLE_FRAMES]
            if not os.environ.get("DISPLAY"):
                command = [str(args.source / "scripts" / "with-xvfb")] + command
            subprocess.run(command, check=True, timeout=300, stdout=subprocess.DEVNULL)
            reports = Reports()
            server.shutdown()
            server = serve(args.build, reports)
            page = f"http://127.0.0.1:{server.server_address[1]}/tests/web/web_example_{name}.html"
            query = "+".join(["-", str(x), str(y)] + [str(n) for n in EXAMPLE_FRAMES])
            run_page(chromium, f"{page}?{query}", work / f"profile-{name}", reports)
            failures += compare_frames(folder, reports.files, EXAMPLE_FRAMES, name, work, EXAMPLE_MASKS.get(name, ()),
                                       EXAMPLE_MEAN_TOLERANCE.get(name, MEAN_TOLERANCE))

        reports = Reports()
        server.shutdown()
        server = serve(args.build, reports)
        base = f"http://127.0.0.1:{server.server_address[1]}/tests/web/web_probe.html"
        run_page(chromium, f"{base}?input", work / "profile-input", reports)
        seen = reports.files.get("input", b"").decode().splitlines()
        say("input that reached the sketch:", seen)
        for expected in ("mouseMoved 123 45", "keyPressed 97 97", "keyReleased 97 97",
                         "data preloaded into the page"):
            if expected not in seen:
                failures.append(f"the sketch did not see '{expected}'")
        failures += check_downloads(reports.files)
        if "exit" not in reports.files:
            failures.append("closing the page did not reach the sketch's exit()")
        server.shutdown()
    finally:
        if not failures:
            shutil.rmtree(work, ignore_errors=True)
    if failures:
        say(f"FAILED (kept in {work}):\n  " + "\n  ".join(failures))
        return 1
    say(f"passed in {time.monotonic() - started:.0f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
