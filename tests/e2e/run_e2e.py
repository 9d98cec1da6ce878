#!/usr/bin/env python3
"""End-to-end scenarios of mirvak under Xvfb.

usage: run_e2e.py --mirvak PATH [--bare-editor PATH] [--artifacts DIR] [SCENARIO...]
                                                                    (no scenario: all of them)
       run_e2e.py --list                                            (the names, one a line)
Every function scenario_<name>(session) of a module in scenarios/ is a scenario; CMake
registers each one from --list. Exit status 0 when every scenario passed, 1 on a failure,
77 when a needed tool is missing. On a failure the last probe state, a screenshot and the
program folder go to ARTIFACTS/<scenario>/. The kill test prints its random seed;
MIRVAK_E2E_SEED replays it.
"""

import argparse
import importlib.util
import os
import signal
import sys
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from harness import SKIP, TOOL_PACKAGES, Failure, Session, missing_tools  # noqa: E402


def collect():
    """Every scenario_<name> function of the modules in scenarios/, by name."""
    found = {}
    folder = os.path.join(HERE, 'scenarios')
    for file_name in sorted(os.listdir(folder)):
        if not file_name.endswith('.py') or file_name.startswith('_'):
            continue
        spec = importlib.util.spec_from_file_location('scenarios.' + file_name[:-3], os.path.join(folder, file_name))
        module = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(module)
        for attribute, value in vars(module).items():
            if attribute.startswith('scenario_') and callable(value):
                name = attribute[len('scenario_'):]
                if name in found:
                    raise SystemExit('scenario %s is defined twice' % name)
                found[name] = value
    return found


def run_one(session, body):
    """Runs body(session), prints PASS or FAIL with its time and, on a failure, the probe
    state, a screenshot and the program folder (session.report_failure()); closes the
    session. Gives (passed, interrupted): interrupted when the run was stopped (Ctrl+C,
    ctest's timeout), so no further scenario should start."""
    started = time.monotonic()
    try:
        body(session)
        print('PASS %s (%.1f s)' % (session.name, time.monotonic() - started))
        return True, False
    except BaseException as error:  # noqa: B902 - a failure of any kind is reported the same way
        print('FAIL %s (%.1f s): %s' % (session.name, time.monotonic() - started, error), file=sys.stderr)
        if not isinstance(error, Failure):
            traceback.print_exc()
        try:
            session.report_failure()
        except Exception:  # noqa: BLE001 - the report must not hide the failure
            traceback.print_exc()
        return False, isinstance(error, (KeyboardInterrupt, SystemExit))
    finally:
        session.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--mirvak')
    parser.add_argument('--bare-editor', help='the bare Qt editor the comparisons run (mirvak_bare_editor)')
    parser.add_argument('--artifacts', default=os.path.join(os.getcwd(), 'e2e-artifacts'))
    parser.add_argument('--list', action='store_true')
    parser.add_argument('scenarios', nargs='*')
    args = parser.parse_args()
    scenarios = collect()
    if args.list:
        print('\n'.join(scenarios))
        return 0
    if not args.mirvak:
        parser.error('--mirvak is required')
    unknown = [name for name in args.scenarios if name not in scenarios]
    if unknown:
        parser.error('unknown scenario: %s' % ', '.join(unknown))
    missing = missing_tools()
    if missing:
        print('skipped: missing %s (Debian: %s)' % (', '.join(missing), TOOL_PACKAGES))
        return SKIP
    # ctest ends a test that runs too long with SIGTERM: clean up as on any failure.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit('terminated'))

    failed = []
    for name in args.scenarios or list(scenarios):
        session = Session(args.mirvak, args.artifacts, name)
        session.bare_editor = args.bare_editor
        passed, interrupted = run_one(session, scenarios[name])
        if not passed:
            failed.append(name)
        if interrupted:
            break
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
