#!/usr/bin/python3
"""A Modbus master for the tests, on pymodbus: runs the actions given on the
command line in order and prints one line per action: "ok" and the words
read, "exception N", or "error" and what went wrong.

  modbus_client.py (--port P | --rtu DEVICE [--baud N] [--parity P]) [--unit U] ACTION...
  ACTION: read A N | input A N | write A V | writes A V,V,.. | rw RA RN WA V,V,..
          | coils A N | raw HEX | repeat K ACTION-ARGS (the action K times, one line)
          | await A N V,V,.. | partial HEX | flood K | parallel CLIENTS READS A N
await reads N words at A until they are the values given, for at most
ten seconds, and prints the last read.
partial and flood send their bytes on a connection of their own, print
"sent" and wait (at most a minute) to be killed: partial stops mid-frame,
flood sends K read requests and never reads an answer. parallel connects
CLIENTS clients, and once all are connected each reads N words at A READS
times.
"""
import argparse
import logging
import socket
import struct
import sys
import threading
import time

from pymodbus.client import ModbusSerialClient, ModbusTcpClient
from pymodbus.register_read_message import ReadWriteMultipleRegistersRequest

logging.disable(logging.CRITICAL)


def show(rr):
    if rr is None:
        return "error no answer"
    code = getattr(rr, "exception_code", None)
    if code is not None:
        return "exception %d" % code
    if rr.isError():
        return "error %s" % rr
    words = getattr(rr, "registers", None)
    return "ok" + ("" if words is None else " " + " ".join(str(w) for w in words))


def values(text):
    return [int(v, 0) for v in text.split(",")]


def raw(args, data):
    """One frame on a connection of its own; the answer's bytes or "closed"."""
    with socket.create_connection(("127.0.0.1", args.port), timeout=1) as s:
        s.sendall(bytes.fromhex(data))
        try:
            answer = s.recv(512)
        except socket.timeout:
            return "error no answer"
    return "closed" if not answer else "ok " + answer.hex()


def hold(args, data):
    s = socket.create_connection(("127.0.0.1", args.port), timeout=3)
    s.sendall(data)
    print("sent", flush=True)
    time.sleep(60)
    s.close()
    return "ok"


def flood(args, count):
    s = socket.create_connection(("127.0.0.1", args.port), timeout=3)
    s.setblocking(False)
    sent = 0
    frame = struct.pack(">HHHBBHH", 1, 0, 6, args.unit, 3, 0, 100)
    deadline = time.time() + 10
    while sent < count and time.time() < deadline:
        try:
            s.send(frame)
            sent += 1
        except BlockingIOError:
            time.sleep(0.001)  # the server stopped reading: its buffers are full
    print("sent", flush=True)
    time.sleep(60)
    s.close()
    return "ok"


def parallel(args, clients, reads, address, count):
    barrier = threading.Barrier(clients, timeout=20)
    results = [None] * clients

    def one(i):
        c = ModbusTcpClient("127.0.0.1", port=args.port, timeout=5, retries=0)
        try:
            connected = c.connect()
            barrier.wait()
            if not connected:
                results[i] = "error no connection"
                return
            line = "ok"
            for _ in range(reads):
                line = show(c.read_holding_registers(address, count, slave=args.unit))
                if not line.startswith("ok"):
                    break
            results[i] = "ok" if line.startswith("ok") else line
            barrier.wait()
        except Exception as e:  # pylint: disable=broad-except
            results[i] = "error %s" % e
            barrier.abort()
        finally:
            c.close()

    threads = [threading.Thread(target=one, args=(i,)) for i in range(clients)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    bad = [r for r in results if r != "ok"]
    return bad[0] if bad else "ok"


def act(client, args, words):
    name = words[0]
    if name == "raw":
        return raw(args, words[1]), 2
    if name == "partial":
        return hold(args, bytes.fromhex(words[1])), 2
    if name == "flood":
        return flood(args, int(words[1])), 2
    if name == "parallel":
        return parallel(args, *(int(w, 0) for w in words[1:5])), 5
    if name == "repeat":
        count = int(words[1])
        line, used = "", 0
        for _ in range(count):
            line, used = act(client, args, words[2:])
            if not line.startswith("ok"):
                break
        return line, used + 2
    u = args.unit
    if name == "read":
        return show(client.read_holding_registers(int(words[1], 0), int(words[2], 0), slave=u)), 3
    if name == "await":
        expected = "ok " + " ".join(str(v) for v in values(words[3]))
        deadline = time.time() + 10
        while True:
            line = show(client.read_holding_registers(int(words[1], 0), int(words[2], 0), slave=u))
            if line == expected or time.time() > deadline:
                return line, 4
            time.sleep(0.001)
    if name == "input":
        return show(client.read_input_registers(int(words[1], 0), int(words[2], 0), slave=u)), 3
    if name == "coils":
        return show(client.read_coils(int(words[1], 0), int(words[2], 0), slave=u)), 3
    if name == "write":
        return show(client.write_register(int(words[1], 0), int(words[2], 0), slave=u)), 3
    if name == "writes":
        return show(client.write_registers(int(words[1], 0), values(words[2]), slave=u)), 3
    if name == "rw":
        request = ReadWriteMultipleRegistersRequest(
            read_address=int(words[1], 0), read_count=int(words[2], 0),
            write_address=int(words[3], 0), write_registers=values(words[4]), slave=u)
        return show(client.execute(request)), 5
    raise SystemExit("unknown action " + name)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int)
    parser.add_argument("--rtu")
    parser.add_argument("--baud", type=int, default=19200)
    parser.add_argument("--parity", default="E")
    parser.add_argument("--unit", type=int, default=1)
    parser.add_argument("actions", nargs="*")
    args = parser.parse_args()
    if args.rtu:
        client = ModbusSerialClient(args.rtu, baudrate=args.baud, parity=args.parity, stopbits=1, timeout=2, retries=0)
    else:
        client = ModbusTcpClient("127.0.0.1", port=args.port, timeout=2, retries=0)
    if not client.connect():
        print("error no connection")
        return 1
    words = args.actions
    while words:
        try:
            line, used = act(client, args, words)
        except Exception as e:  # pylint: disable=broad-except
            line, used = "error %s" % e, len(words)
        print(line, flush=True)
        words = words[used:]
    client.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
