// tests of clipboard_text
