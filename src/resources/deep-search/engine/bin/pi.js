// The Deep Search engine: the Pi coding agent installed beside this file (../node_modules),
// started with the engine's options, a few of which this version of it spells differently.
// Everything is found from this file's own place, so the engine works wherever the app's
// resources were copied. Run by ./pi, which picks the node it runs on.
"use strict";
const path = require("node:path");
const { pathToFileURL } = require("node:url");

const cli = path.join(__dirname, "..", "node_modules", "@mariozechner", "pi-coding-agent", "dist",
                      "cli.js");
const connectorTools = ["search_tools", "describe_tool", "list_connectors", "call_tool"].map(
    (tool) => "mcp__connectors__" + tool);

const given = process.argv.slice(2);
const args = [];
for (let i = 0; i < given.length; i++) {
    const arg = given[i];
    // This version has no connectors client of its own (the session-tools extension is one),
    // and its print mode reads the message from standard input.
    if (arg === "--no-mcp" || arg === "--")
        continue;
    // It takes tool names only, no patterns.
    if (arg === "--tools" && i + 1 < given.length) {
        const names = given[++i].split(",").flatMap(
            (name) => (name === "mcp__connectors__*" ? connectorTools : [name]));
        args.push(arg, names.join(","));
        continue;
    }
    args.push(arg);
}
process.argv = [process.argv[0], cli, ...args];
import(pathToFileURL(cli).href).catch((error) => {
    process.stderr.write(String(error) + "\n");
    process.exit(1);
});
