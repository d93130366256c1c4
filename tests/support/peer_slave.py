#!/usr/bin/python3
"""A plain Modbus slave of another stack (pymodbus): address 1, 128 holding
registers that hold what is written to them and nothing more. The tests set the
exchange against it to show that the program speaks Modbus as any slave does.

    peer_slave.py --port DEVICE [--register N=V ...]
    peer_slave.py --tcp PORT [--exception CODE] [--register N=V ...]

--port serves Modbus RTU on a serial device; --tcp serves Modbus TCP on
127.0.0.1:PORT, as a gateway in front of the module does. --exception makes every
reply that exception (0x0A, 0x0B: a gateway that cannot reach its module).

Prints "ready" once it serves; at SIGTERM it prints every register as N=V (one a
line) and ends.
"""

import argparse
import asyncio
import signal
import sys

from pymodbus.datastore import ModbusSequentialDataBlock, ModbusServerContext, ModbusSlaveContext
from pymodbus.pdu import ExceptionResponse
from pymodbus.server.async_io import ModbusSerialServer, ModbusTcpServer
from pymodbus.transaction import ModbusRtuFramer, ModbusSocketFramer

REGISTER_COUNT = 128


def register(text):
    number, _, value = text.partition("=")
    return int(number, 0), int(value, 0) & 0xFFFF


def exception_reply(code):
    def manipulate(response):
        reply = ExceptionResponse(response.function_code & 0x7F, code)
        reply.transaction_id = response.transaction_id
        reply.unit_id = response.unit_id
        return reply, False
    return manipulate


async def serve(arguments, registers):
    block = ModbusSequentialDataBlock(0, registers)
    context = ModbusServerContext(
        slaves={1: ModbusSlaveContext(hr=block, zero_mode=True)}, single=False)
    if arguments.tcp:
        manipulator = exception_reply(arguments.exception) if arguments.exception else None
        server = ModbusTcpServer(context, ModbusSocketFramer,
                                 address=("127.0.0.1", arguments.tcp),
                                 response_manipulator=manipulator)
    else:
        server = ModbusSerialServer(context, ModbusRtuFramer, port=arguments.port,
                                    baudrate=9600, bytesize=8, parity="N", stopbits=1)
    loop = asyncio.get_running_loop()
    stopped = loop.create_future()
    loop.add_signal_handler(signal.SIGTERM, stopped.set_result, None)
    if arguments.tcp:
        serving = asyncio.create_task(server.serve_forever())
        await server.serving
    else:
        await server.start()
    print("ready", flush=True)
    await stopped
    if arguments.tcp:
        serving.cancel()
    for number, value in enumerate(block.getValues(0, REGISTER_COUNT)):
        print(f"{number}={value}")
    sys.stdout.flush()


def main():
    parser = argparse.ArgumentParser()
    where = parser.add_mutually_exclusive_group(required=True)
    where.add_argument("--port")
    where.add_argument("--tcp", type=int)
    parser.add_argument("--exception", type=lambda text: int(text, 0), default=0)
    parser.add_argument("--register", action="append", type=register, default=[])
    arguments = parser.parse_args()
    registers = [0] * REGISTER_COUNT
    for number, value in arguments.register:
        registers[number] = value
    asyncio.run(serve(arguments, registers))


if __name__ == "__main__":
    main()
