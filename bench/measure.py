#!/usr/bin/python3
"""Times one `zrv livedetect` call per image size against the stand-in service
and reports wall time, the peak resident memory of the zrv process and its
ratio to the image size; then the CPU time of `zrv --version`.

Usage: measure.py ZRV_BINARY
"""

import os
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MIB = 1024 * 1024
SIZES_MIB = (1, 10, 50)
KEY = "QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVphYmNkZWZnaGlqa2xtbm9wcXJzdHV2d3h5ejAxMjM0NTY3ODkrLw=="


def run(argv):
    """Runs argv; returns (exit code, wall seconds, peak RSS in bytes, CPU seconds)."""
    start = time.monotonic()
    child = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.monotonic() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    err = child.stderr.read().decode(errors="replace")
    if child.returncode != 0:
        sys.exit(f"{' '.join(argv[:2])} failed ({child.returncode}): {err}")
    return wall, usage.ru_maxrss * 1024, usage.ru_utime + usage.ru_stime


def start_service(work):
    config = os.path.join(work, "config.json")
    subprocess.run(["/usr/bin/python3", os.path.join(ROOT, "scripts/canned_service.py"), config],
                   check=True)
    service = subprocess.Popen(
        ["/usr/bin/python3", os.path.join(ROOT, "tests/server/fake_service.py"),
         "--config", config, "--log", "/dev/null"],
        stdout=subprocess.PIPE, text=True)
    port = None
    for line in service.stdout:
        if line.startswith("port "):
            port = int(line.split()[1])
        if line.strip() == "ready":
            break
    return service, port


def main():
    zrv = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as work:
        service, port = start_service(work)
        try:
            print(f"{'image':>8} {'wall (s)':>9} {'peak RSS (MiB)':>15} {'RSS / image':>12} "
                  f"{'limit (MiB)':>12}")
            for size in SIZES_MIB:
                image = os.path.join(work, f"image-{size}.bin")
                with open(image, "wb") as out:
                    out.write(os.urandom(size * MIB))
                wall, rss, _ = run([zrv, "livedetect", "--host", f"http://localhost:{port}",
                                    "--clientid", "bench", "--key", KEY, image, "-v", "quiet"])
                limit = 2.2 * size + 40
                verdict = "ok" if rss / MIB < limit else "OVER"
                print(f"{size:>5} MiB {wall:>9.3f} {rss / MIB:>15.1f} {rss / (size * MIB):>12.2f} "
                      f"{limit:>9.1f} {verdict}")
        finally:
            service.kill()

    runs = 50
    cpu = sum(run([zrv, "--version"])[2] for _ in range(runs)) / runs
    print(f"zrv --version: {cpu * 1000:.2f} ms CPU on average over {runs} runs")


main()
