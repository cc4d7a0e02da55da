// The page's script: it loads the WebAssembly build of the mars_orbit library and starts
// the page (app/page.js) on it, or says in the page why it cannot. web/tools/build_page.mjs
// puts it and the modules it imports (app/) together into one script inside index.html.

import { byId } from "./app/dom.js";
import { StartFailure, loadLibrary } from "./app/library.js";
import { main } from "./app/page.js";

// Forms never submit themselves, even before the module is ready.
for (const form of document.querySelectorAll("form")) form.addEventListener("submit", (event) => event.preventDefault());

try {
    main(await loadLibrary());
} catch (error) {
    const note = byId("load-error");
    note.textContent = error instanceof StartFailure
        ? error.message
        : "Something went wrong while the page started, so it cannot compute Mars's orbit. Loading the page " +
          "again may help; if not, open it in a recent Firefox, Chrome, Edge or Safari.";
    note.hidden = false;
    for (const control of document.querySelectorAll("main input, main select, main button")) control.disabled = true;
    document.querySelector("main").classList.add("unavailable");
    if (!(error instanceof StartFailure)) console.warn(error);
}
