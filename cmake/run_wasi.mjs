// Runs the WASI command module named by the first argument under Node's WASI, with its
// standard streams for the module's, and exits with its status: the build's programs
// when the project is cross-compiled to WebAssembly.
//   node --no-warnings run_wasi.mjs <module.wasm>
import { readFile } from 'node:fs/promises';
import process from 'node:process';
import { WASI } from 'node:wasi';

const path = process.argv[2];
const wasi = new WASI({ version: 'preview1', args: [path], env: {}, returnOnExit: true });
const module = await WebAssembly.compile(await readFile(path));
const instance = await WebAssembly.instantiate(module, wasi.getImportObject());
process.exitCode = wasi.start(instance) ?? 0;
