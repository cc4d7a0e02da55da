// Puts the page together in an output directory:
//   node build_page.mjs MODULE.wasm SOURCE_DIR OUTPUT_DIR
// - mars_orbit_wasm.js: a generated script that embeds the WebAssembly module as base64,
//   so the page never fetches a .wasm file (browsers refuse that on file://);
// - index.html: the page, with app.js and the modules it imports (app/*.js) written into
//   it as one inline module script, since browsers refuse to load a module script from a
//   file:// address too;
// - style.css, as it is.
//
// The modules are put together as they are written, in the order of their imports (each
// before the first that imports it), each in a function of its own that returns its
// exports, so that their names stay their own; app.js, the entry, comes last, as it is
// but for its imports. They use a few forms only, which this checks:
//   import { a, b } from "./file.js";          (at the top, on one or more lines)
//   export function f / export async function f / export const c / export class C
import { readFileSync, writeFileSync, mkdirSync, copyFileSync } from "node:fs";
import { dirname, join, relative, resolve } from "node:path";

const [wasmPath, sourceDir, outputDir] = process.argv.slice(2);
if (!outputDir) {
    console.error("usage: node build_page.mjs MODULE.wasm SOURCE_DIR OUTPUT_DIR");
    process.exit(2);
}

function fail(message) {
    console.error(`build_page.mjs: ${message}`);
    process.exit(1);
}

const IMPORT = /^import\s*\{([^}]*)\}\s*from\s*"(\.[^"]*)";[ \t]*$/gm;
const EXPORT = /^export\s+(?:async\s+)?(?:function|const|class)\s+([A-Za-z_$][\w$]*)/gm;

// Reads the module at path and, first, every module it imports: appends each to order
// once, after those it imports. Returns the module { path, name, source, imports }.
function readModule(path, modules, order, trail = []) {
    if (trail.includes(path)) fail(`modules import each other: ${[...trail, path].map((p) => relative(sourceDir, p)).join(" -> ")}`);
    if (modules.has(path)) return modules.get(path);
    const source = readFileSync(path, "utf8");
    const imports = [...source.matchAll(IMPORT)].map((m) => ({
        names: m[1].split(",").map((n) => n.trim()).filter((n) => n !== ""),
        path: resolve(dirname(path), m[2]),
        text: m[0],
    }));
    if (/^\s*import\b/m.test(source.replace(IMPORT, ""))) fail(`${relative(sourceDir, path)}: an import of another form`);
    if (/^\s*export\b/m.test(source.replace(EXPORT, ""))) fail(`${relative(sourceDir, path)}: an export of another form`);
    const module = { path, name: "", source, imports,
                     exports: [...source.matchAll(EXPORT)].map((m) => m[1]) };
    for (const i of imports) {
        const from = readModule(i.path, modules, order, [...trail, path]);
        for (const name of i.names) {
            if (!/^[A-Za-z_$][\w$]*$/.test(name)) fail(`${relative(sourceDir, path)}: import { ${name} }: renamed imports are not taken`);
            if (!from.exports.includes(name)) fail(`${relative(sourceDir, path)}: ${relative(sourceDir, i.path)} does not export ${name}`);
        }
    }
    module.name = `module_${order.length}`;
    modules.set(path, module);
    order.push(module);
    return module;
}

// The module's source with its imports read from the modules put before it, and without
// the word export.
function body(module, modules) {
    let text = module.source;
    for (const i of module.imports) {
        text = text.replace(i.text, `const { ${i.names.join(", ")} } = ${modules.get(i.path).name};`);
    }
    return text.replace(EXPORT, (m) => m.replace(/^export\s+/, ""));
}

const modules = new Map();
const order = [];
readModule(resolve(sourceDir, "app.js"), modules, order);
const entry = order.pop();
const script = [
    ...order.map((m) => `// ---- ${relative(sourceDir, m.path)}\nconst ${m.name} = (() => {\n${body(m, modules)}\n` +
                        `return { ${m.exports.join(", ")} };\n})();\n`),
    `// ---- ${relative(sourceDir, entry.path)}\n${body(entry, modules)}`,
].join("\n");
if (/<\/script/i.test(script)) fail("the page's script may not contain '</script', which would end the inline script");

mkdirSync(outputDir, { recursive: true });
const wasm = readFileSync(wasmPath);
writeFileSync(
    join(outputDir, "mars_orbit_wasm.js"),
    "// Generated from mars_orbit.wasm by web/tools/build_page.mjs; do not edit.\n" +
        `globalThis.marsOrbitWasm = "${wasm.toString("base64")}";\n`,
);
const html = readFileSync(join(sourceDir, "index.html"), "utf8");
const moduleTag = '<script type="module" src="app.js"></script>';
if (html.split(moduleTag).length !== 2) fail(`index.html must hold exactly one ${moduleTag}`);
writeFileSync(join(outputDir, "index.html"), html.replace(moduleTag, () => `<script type="module">\n${script}</script>`));
copyFileSync(join(sourceDir, "style.css"), join(outputDir, "style.css"));
