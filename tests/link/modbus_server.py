#!/usr/bin/python3
"""A Modbus TCP server on loopback for the link tests, built on pymodbus.

Prints the port it listens on (0 with --serial DEVICE: Modbus RTU on that
serial device instead), then serves holding registers 0..SIZE-1
(addresses beyond give exception 2). Lines on standard input steer it:
"mute" stops answering (requests are read and dropped), "unmute" answers
again. End of input ends the server, so it never outlives its test; started from
a terminal it serves until it is killed.
"""

import argparse
import asyncio
import logging
import os
import sys
import threading

from pymodbus.datastore import ModbusSequentialDataBlock, ModbusServerContext, ModbusSlaveContext
from pymodbus.framer.rtu_framer import ModbusRtuFramer
from pymodbus.server.async_io import ModbusSerialServer, ModbusTcpServer

logging.disable(logging.CRITICAL)


class Block(ModbusSequentialDataBlock):
    """Holding registers; writes to the stuck addresses are dropped."""

    def __init__(self, size, stuck):
        super().__init__(0, [0] * size)
        self.stuck = stuck

    def setValues(self, address, values):
        if not isinstance(values, list):
            values = [values]
        for i, value in enumerate(values):
            if address + i not in self.stuck:
                super().setValues(address + i, [value])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--size", type=lambda s: int(s, 0), default=0x1000)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--unit", type=int, default=1)
    parser.add_argument("--stuck", type=lambda s: int(s, 0), action="append", default=[])
    parser.add_argument("--set", action="append", default=[], help="ADDRESS=VALUE, 16 bits")
    parser.add_argument("--serial", help="Modbus RTU on this device (38400 8N1) instead of TCP")
    args = parser.parse_args()

    block = Block(args.size, set(args.stuck))
    for item in args.set:
        address, value = item.split("=")
        ModbusSequentialDataBlock.setValues(block, int(address, 0), [int(value, 0) & 0xFFFF])
    slave = ModbusSlaveContext(hr=block, zero_mode=True)
    context = ModbusServerContext(slaves={args.unit: slave}, single=False)

    muted = threading.Event()

    def manipulate(response):
        if muted.is_set():
            return b"", True
        return response, False

    async def serve():
        loop = asyncio.get_running_loop()
        if args.serial:
            server = ModbusSerialServer(context, framer=ModbusRtuFramer, port=args.serial, baudrate=38400,
                                        response_manipulator=manipulate)
            await server.start()
            task = asyncio.create_task(server.serve_forever())
            print(0 if server.transport is not None else -1, flush=True)
        else:
            server = ModbusTcpServer(context, address=("127.0.0.1", args.port), response_manipulator=manipulate,
                                     allow_reuse_address=True)
            task = asyncio.create_task(server.serve_forever())
            await server.serving
            port = server.server.sockets[0].getsockname()[1]
            print(port, flush=True)
        done = loop.create_future()

        def read_commands():
            for line in sys.stdin:
                command = line.strip()
                if command == "mute":
                    muted.set()
                elif command == "unmute":
                    muted.clear()
                print("ok " + command, flush=True)
            loop.call_soon_threadsafe(done.set_result, None)

        # From a terminal it serves until it is killed.
        if not sys.stdin.isatty():
            threading.Thread(target=read_commands, daemon=True).start()
        await done
        task.cancel()

    asyncio.run(serve())
    os._exit(0)


if __name__ == "__main__":
    main()
