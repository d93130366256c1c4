#!/usr/bin/python3
"""A plain Modbus RTU slave of another stack (pymodbus): address 1, 128 holding
registers that hold what is written to them and nothing more. The tests set the
exchange against it to show that the program speaks Modbus as any slave does.

    peer_slave.py --port DEVICE [--register N=V ...]

Prints "ready" once it serves; at SIGTERM it prints every register as N=V (one a
line) and ends.
"""

import argparse
import asyncio
import signal
import sys

from pymodbus.datastore import ModbusSequentialDataBlock, ModbusServerContext, ModbusSlaveContext
from pymodbus.server.async_io import ModbusSerialServer
from pymodbus.transaction import ModbusRtuFramer

REGISTER_COUNT = 128


def register(text):
    number, _, value = text.partition("=")
    return int(number, 0), int(value, 0) & 0xFFFF


async def serve(port, registers):
    block = ModbusSequentialDataBlock(0, registers)
    context = ModbusServerContext(
        slaves={1: ModbusSlaveContext(hr=block, zero_mode=True)}, single=False)
    server = ModbusSerialServer(context, ModbusRtuFramer, port=port, baudrate=9600,
                                bytesize=8, parity="N", stopbits=1)
    loop = asyncio.get_running_loop()
    stopped = loop.create_future()
    loop.add_signal_handler(signal.SIGTERM, stopped.set_result, None)
    await server.start()
    print("ready", flush=True)
    await stopped
    for number, value in enumerate(block.getValues(0, REGISTER_COUNT)):
        print(f"{number}={value}")
    sys.stdout.flush()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", required=True)
    parser.add_argument("--register", action="append", type=register, default=[])
    arguments = parser.parse_args()
    registers = [0] * REGISTER_COUNT
    for number, value in arguments.register:
        registers[number] = value
    asyncio.run(serve(arguments.port, registers))


if __name__ == "__main__":
    main()
