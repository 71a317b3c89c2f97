#!/usr/bin/python3
"""The anchor of monitor_plant.sh: a plain polling loop on pymodbus's sync
client, as a plant engineer would write one, over the same drives and runs
of addresses as the monitor, on one thread.

  pymodbus_plant.py --seconds S --interval MS --port P... --run START:COUNT...

Every interval it reads each run of each drive, one request each, then
sleeps until the next slot (a slot it overran is passed). At the end it
prints one line: the polls due, the polls every request of which was
answered, and the slots passed.
"""
import argparse
import logging
import time

from pymodbus.client import ModbusTcpClient

logging.disable(logging.CRITICAL)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--seconds", type=float, required=True)
    parser.add_argument("--interval", type=int, default=100)
    parser.add_argument("--port", type=int, action="append", required=True)
    parser.add_argument("--run", action="append", required=True, help="START:COUNT, numbers in C notation")
    args = parser.parse_args()
    runs = [tuple(int(part, 0) for part in run.split(":")) for run in args.run]
    clients = [ModbusTcpClient("127.0.0.1", port=port, timeout=1) for port in args.port]
    for client in clients:
        client.connect()

    interval = args.interval / 1000.0
    start = time.monotonic()
    due = int(args.seconds / interval)
    answered = passed = 0
    tick = 0
    while tick < due:
        for client in clients:
            ok = True
            for address, count in runs:
                rr = client.read_holding_registers(address, count, slave=1)
                ok = ok and rr is not None and not rr.isError()
            answered += ok
        tick += 1
        now = time.monotonic()
        late = int((now - start) / interval)
        if late > tick:
            passed += late - tick
            tick = late
        time.sleep(max(0.0, start + tick * interval - now))
    for client in clients:
        client.close()
    print("pymodbus polls %d of %d due answered, slots passed %d" % (answered, due * len(clients), passed))


if __name__ == "__main__":
    main()
