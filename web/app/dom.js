// The page's elements: finding them, writing their text, and the notes beside fields.

export const byId = (id) => document.getElementById(id);

// Writes text into node unless it holds it already.
export function setText(node, text) {
    if (node.textContent !== text) node.textContent = text;
}

// Shows message (or clears it) in a note, and marks the fields invalid or valid.
export function setNote(note, message, invalid = [], valid = []) {
    note.textContent = message ?? "";
    for (const field of invalid) field.setAttribute("aria-invalid", "true");
    for (const field of valid) field.setAttribute("aria-invalid", "false");
}
